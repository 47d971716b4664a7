#pragma once
// Draws one frame of a scene: every camera that is on, in depth order, with its world renderables
// culled and sorted, then the canvases. Private to the platform layer (it names SDL types); game code
// draws through Render.h and UI.h only.
//
// Two ways to put triangles on the screen:
//  - onto an SDL_Renderer (a GPU one in the window): triangles are batched into SDL_RenderGeometry
//    calls, text is a cached texture;
//  - into a 32-bit surface (offscreen images, the window without a GPU): the frame is written down
//    in pixels, then our own scanline rasteriser (platform/render/raster/) draws it in bands of rows on
//    several threads. SDL's software triangle path is far too slow for the game's frame (a
//    full-screen gradient alone takes ~8 ms there, under 1 ms here).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/RenderIndex.h"
#include "platform/render/raster/Raster.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace eng {

class SdlRenderer final : private DrawContext {
public:
    // Draws through `renderer`, which must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Draws into `target`: 32 bits a pixel, red in bits 16-23, green 8-15, blue 0-7 (ARGB8888 or
    // RGB888). Not owned; SetTarget swaps it (a window's surface changes when it is resized).
    explicit SdlRenderer(SDL_Surface* target);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void SetTarget(SDL_Surface* target);
    static bool CanDrawInto(const SDL_Surface* surface);

    // Draws the scene at the target's size (the scene's screen size should match it). When this
    // returns true, the target holds the finished frame; presenting it is the caller's. With
    // `onlyIfChanged`, a frame that would be exactly the last one drawn (the same shapes, texts and
    // colours at the same pixels) is only written down, not drawn: it returns false, and the target
    // (or, for a renderer, the screen) still shows the last frame.
    bool DrawScene(Scene& scene, bool onlyIfChanged = false);
    // Through a renderer: draws the last frame again (the screen lost it: uncovered, a new buffer).
    // A surface keeps its pixels and needs nothing.
    void Redraw();
    // The next DrawScene draws, changed or not.
    void Invalidate() { drawnValid_ = false; }
    const DrawStats& LastStats() const { return stats_; }
    // Drawing into a surface: how many threads share the work of a frame (1: this one alone; 0:
    // chosen from the frame's size and its measured cost, the default). The pixels do not depend
    // on it.
    void SetDrawThreads(int threads);
    int DrawThreads() const;
    // False once a font search has failed: text is then skipped.
    bool HasFont() const;

private:
    struct Surface;

    // DrawContext, in the coordinates of whatever is being drawn (world units for a camera,
    // bottom-up pixels for a canvas).
    const Camera& CurrentCamera() const override;
    Bounds View() const override { return view_; }
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) override;
    void ConvexPolygon(const Vec2* points, std::size_t count, Color color) override;
    void Text(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) override;
    void BoldText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) override;
    float TextWidth(const std::string& text, float height, bool bold) const override;
    void Point(Vec2 pos, float size, Color color) override;
    float UnitsPerPixel() const override { return 1.0f / ppu_; }

    struct Item {
        int order;
        float z;
        std::uint64_t index;  // registration order
        Renderable* renderable;
    };
    struct CachedText {
        std::string key;
        std::uint64_t serial = 0;            // tells this text from any other made before or after
        SDL_Texture* texture = nullptr;      // drawing through a renderer
        std::vector<std::uint8_t> coverage;  // drawing into a surface: one alpha byte a pixel
        int w = 0, h = 0, ascent = 0;
        bool empty = true;  // nothing to draw (only spaces, a failed render)
    };

    void MapWorld(const Camera& cam);
    void MapPixels(const Camera* cam);
    SDL_FPoint ToPixel(Vec2 p) const {
        return {(p.x - originX_) * ppu_ + halfW_, static_cast<float>(h_) - ((p.y - originY_) * ppu_ + halfH_)};
    }
    void FillPixelRect(float x0, float y0, float x1, float y1, SDL_Color c);
    void Clear(SDL_Color c);
    void Flush();
    // What the frame puts on the screen, word by word, into its fingerprint.
    void Mark(const void* bytes, std::size_t size);
    template <class... T>
    void MarkAll(const T&... values) {
        (Mark(&values, sizeof values), ...);
    }
    // A point in pixels, to the grid on which a change counts.
    void MarkPixel(float x, float y);
    // Renderer mode: sends the frame's written-down operations to the renderer.
    void Replay();
    void DrawWorld(Scene& scene, const Camera& cam);
    // A camera with its circle mask on: drawn into a layer of its own, then laid over the frame
    // through the circle.
    void DrawMasked(Scene& scene, const Camera& cam);
    // Surface mode: draws the frame that was written down into the target.
    void DrawSurface();
    void BlendLayerTexture(const CircleMask& mask);
    // The gamepad's focus ring, over everything.
    void DrawPadFocus(Scene& scene);
    void DrawCanvases(Scene& scene, const Camera* cam);
    void DrawUiTree(SceneObject& o, const eng::Rect& parentLocal, const eng::Rect& canvasLocal, float scale,
                    bool isRoot);
    void DrawText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align, bool bold);
    const CachedText* Lookup(const std::string& text, int px, bool bold);
    // Takes a rendered line's pixels into `entry`: its coverage (surface) or a texture (renderer).
    void Keep(CachedText& entry, SDL_Surface* rendered);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    std::unique_ptr<Surface> surface_;
    DrawStats stats_;
    int w_ = 0, h_ = 0;
    // The current mapping: px = (x - originX) * ppu + w/2, py = h - ((y - originY) * ppu + h/2).
    float originX_ = 0, originY_ = 0, ppu_ = 1, halfW_ = 0, halfH_ = 0;
    Bounds view_{};
    const Camera* camera_ = nullptr;
    const Camera* anyCamera_ = nullptr;  // answers CurrentCamera on a canvas without a camera

    // The frame's fingerprint, and that of the last frame drawn.
    std::uint64_t hash_ = 0, drawnHash_ = 0;
    bool drawnValid_ = false;

    // Renderer mode: the frame is written down as operations on the renderer, then sent, so that
    // an unchanged frame costs the renderer nothing and a lost screen can be drawn again.
    struct Op {
        enum class Kind : std::uint8_t { Clear, Geometry, Text, BeginLayer, EndLayer } kind;
        bool opaque = true;
        SDL_Color color{};
        int first = 0, count = 0;        // Geometry: vertices_; EndLayer: masks_
        SDL_Texture* texture = nullptr;  // Text
        SDL_Rect rect{};
    };
    std::vector<Op> ops_;
    std::vector<CircleMask> masks_;
    // Renderer mode: the frame's triangles; those from batchStart_ on wait for one submission, all
    // opaque or all see-through.
    std::vector<SDL_Vertex> vertices_;
    std::size_t batchStart_ = 0;
    bool batchOpaque_ = true;
    // Text textures pushed out of the cache: the operations may still name them until the next frame.
    std::vector<SDL_Texture*> retiredTextures_;
    // Renderer mode: the wipe's grid of cells, blended over the screen.
    std::vector<SDL_Vertex> layerVertices_;
    // Surface mode: a polygon's corners in pixels.
    std::vector<raster::Point> polygon_;

    // Reused from frame to frame.
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    std::vector<RenderIndex::Found> found_;
    std::vector<Canvas*> canvases_;
    // The layer of a masked camera in renderer mode: a target texture.
    SDL_Texture* layerTexture_ = nullptr;
    int layerW_ = 0, layerH_ = 0;

    // Rendered text, most recently used first (the faces are the shared FontFaces).
    std::list<CachedText> texts_;
    std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex_;
    std::string keyScratch_;
    std::uint64_t textSerial_ = 0;
};

}  // namespace eng
