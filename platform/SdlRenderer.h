#pragma once
// Draws one frame of a scene onto an SDL renderer: every camera that is on, in depth order, with its
// world renderables culled and sorted, then the canvases. Private to the platform layer (it names SDL
// types); game code draws through Render.h and UI.h only.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace eng {

class SdlRenderer final : private DrawContext {
public:
    // Does not own `renderer`; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the scene at the renderer's output size (the scene's screen size should match it) and
    // flushes, so that the target holds the finished frame. Does not present.
    void DrawScene(Scene& scene);
    const DrawStats& LastStats() const { return stats_; }
    // False once a font search has failed: text is then skipped.
    bool HasFont() const;

private:
    // DrawContext, in the coordinates of whatever is being drawn (world units for a camera,
    // bottom-up pixels for a canvas).
    const Camera& CurrentCamera() const override;
    Bounds View() const override { return view_; }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) override;
    void Text(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) override;
    void BoldText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) override;
    float TextWidth(const std::string& text, float height, bool bold) const override;
    void Point(Vec2 pos, float size, Color color) override;
    float UnitsPerPixel() const override { return 1.0f / ppu_; }

    struct Item {
        int order;
        float z;
        std::uint32_t index;
        Renderable* renderable;
    };
    struct CachedText {
        std::string key;
        SDL_Texture* texture = nullptr;  // null: nothing to draw (empty glyphs, a failed render)
        int w = 0, h = 0, ascent = 0;
    };

    void MapWorld(const Camera& cam);
    void MapPixels(const Camera* cam);
    SDL_FPoint ToPixel(Vec2 p) const {
        return {(p.x - originX_) * ppu_ + halfW_, static_cast<float>(h_) - ((p.y - originY_) * ppu_ + halfH_)};
    }
    void PushPixelRect(float x0, float y0, float x1, float y1, SDL_Color c);
    void Flush();
    void DrawWorld(Scene& scene, const Camera& cam);
    void DrawCanvases(Scene& scene, const Camera* cam);
    void DrawUiTree(SceneObject& o, const Rect& parentLocal, const Rect& canvasLocal, float scale, bool isRoot);
    void DrawText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align, bool bold);
    bool EnsureFonts() const;
    TTF_Font* FontAt(int px, bool bold) const;
    const CachedText* Lookup(const std::string& text, int px, bool bold);

    SDL_Renderer* renderer_;
    DrawStats stats_;
    int w_ = 0, h_ = 0;
    // The current mapping: px = (x - originX) * ppu + w/2, py = h - ((y - originY) * ppu + h/2).
    float originX_ = 0, originY_ = 0, ppu_ = 1, halfW_ = 0, halfH_ = 0;
    Bounds view_{};
    const Camera* camera_ = nullptr;
    const Camera* anyCamera_ = nullptr;  // answers CurrentCamera on a canvas without a camera

    // Triangles waiting for one submission; all opaque or all see-through (see Triangle).
    std::vector<SDL_Vertex> vertices_;
    bool batchOpaque_ = true;

    // Reused from frame to frame.
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<Canvas*> canvases_;

    // Fonts (opened on first use) and rendered text, most recently used first.
    bool ttfStarted_ = false;
    mutable bool fontSearched_ = false;
    mutable TTF_Font* regular_ = nullptr;
    mutable TTF_Font* bold_ = nullptr;
    mutable int regularPx_ = 0, boldPx_ = 0;
    std::list<CachedText> texts_;
    std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex_;
    std::string keyScratch_;
};

}  // namespace eng
