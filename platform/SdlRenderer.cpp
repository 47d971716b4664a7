#include "platform/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Camera.h"
#include "platform/Log.h"

namespace eng {
namespace {

// Rendered texts kept for reuse: the HUD's ~20 labels, the coin values on screen, and enough spare
// that a counter ticking through values does not push out the static labels.
constexpr std::size_t kTextCacheSize = 512;
// Larger text is not worth a texture (and TTF refuses absurd sizes).
constexpr int kMaxTextPx = 600;

Uint8 Channel(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Where the fonts may be: the usual Linux places first, then next to the binary, then other
// systems' sans fonts, so that a machine without DejaVu still shows its numbers.
const char* const kRegularFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
    "@fonts/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/noto/NotoSans-Regular.ttf",
    "/System/Library/Fonts/Supplemental/Arial.ttf",
    "/Library/Fonts/Arial.ttf",
    "C:/Windows/Fonts/arial.ttf",
};
const char* const kBoldFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
    "@fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "/usr/share/fonts/noto/NotoSans-Bold.ttf",
    "/System/Library/Fonts/Supplemental/Arial Bold.ttf",
    "/Library/Fonts/Arial Bold.ttf",
    "C:/Windows/Fonts/arialbd.ttf",
};

// The first font of the list that opens; "@" stands for the directory of the executable.
TTF_Font* OpenFirst(const char* const* paths, std::size_t count, std::string* opened) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string path = paths[i];
        if (path[0] == '@') {
            char* base = SDL_GetBasePath();
            if (!base) continue;
            path = std::string(base) + path.substr(1);
            SDL_free(base);
        }
        if (TTF_Font* f = TTF_OpenFont(path.c_str(), 32)) {
            if (opened) *opened = path;
            return f;
        }
    }
    return nullptr;
}

// A camera for code that asks for one while a canvas without a camera draws, in a scene that has
// none at all. It is bound to no object: reading its settings is all it supports.
const Camera& DetachedCamera() {
    static const Camera camera;
    return camera;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
    } else {
        Log::Write(std::string("text: cannot start the font engine (") + TTF_GetError() + "); text is not drawn");
        fontSearched_ = true;
    }
    vertices_.reserve(1 << 14);
}

SdlRenderer::~SdlRenderer() {
    for (CachedText& t : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttfStarted_) TTF_Quit();
}

bool SdlRenderer::HasFont() const { return EnsureFonts(); }

bool SdlRenderer::EnsureFonts() const {
    if (!fontSearched_) {
        fontSearched_ = true;
        std::string path;
        regular_ = OpenFirst(kRegularFonts, std::size(kRegularFonts), &path);
        if (!regular_) {
            Log::Write("text: no font found (looked for DejaVuSans.ttf and other sans fonts); text is not drawn");
        } else {
            regularPx_ = 32;
            bold_ = OpenFirst(kBoldFonts, std::size(kBoldFonts), nullptr);
            // Without a bold file, the regular face emboldened by the font engine will do.
            if (!bold_) {
                bold_ = TTF_OpenFont(path.c_str(), 32);
                if (bold_) TTF_SetFontStyle(bold_, TTF_STYLE_BOLD);
            }
            boldPx_ = 32;
        }
    }
    return regular_ != nullptr;
}

TTF_Font* SdlRenderer::FontAt(int px, bool bold) const {
    if (!EnsureFonts()) return nullptr;
    TTF_Font* f = bold && bold_ ? bold_ : regular_;
    int& current = f == bold_ ? boldPx_ : regularPx_;
    if (current != px) {
        if (TTF_SetFontSize(f, px) != 0) return nullptr;
        current = px;
    }
    return f;
}

// ------------------------------------------------------------------------------------------------
// Mapping

void SdlRenderer::MapWorld(const Camera& cam) {
    camera_ = &cam;
    Vec3 p = cam.GetTransform().Position();
    originX_ = p.x;
    originY_ = p.y;
    ppu_ = cam.orthographicSize > 0 ? static_cast<float>(h_) / (2.0f * cam.orthographicSize) : 1.0f;
    halfW_ = static_cast<float>(w_) * 0.5f;
    halfH_ = static_cast<float>(h_) * 0.5f;
    float hw = halfW_ / ppu_, hh = halfH_ / ppu_;
    view_ = {{originX_ - hw, originY_ - hh}, {originX_ + hw, originY_ + hh}};
}

void SdlRenderer::MapPixels(const Camera* cam) {
    camera_ = cam;
    halfW_ = static_cast<float>(w_) * 0.5f;
    halfH_ = static_cast<float>(h_) * 0.5f;
    // With the origin at the screen's centre and one unit a pixel, canvas pixels (y up) map
    // straight onto the target (y down).
    originX_ = halfW_;
    originY_ = halfH_;
    ppu_ = 1.0f;
    view_ = {{0, 0}, {static_cast<float>(w_), static_cast<float>(h_)}};
}

const Camera& SdlRenderer::CurrentCamera() const {
    if (camera_) return *camera_;
    if (anyCamera_) return *anyCamera_;
    return DetachedCamera();
}

// ------------------------------------------------------------------------------------------------
// Geometry

void SdlRenderer::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    SDL_Color sa = ToSdl(ca), sb = ToSdl(cb), sc = ToSdl(cc);
    if ((sa.a | sb.a | sc.a) == 0) return;
    // SDL's software rasteriser blends a see-through triangle through a temporary surface of its
    // own; opaque ones are written straight. Runs of each kind go in their own submission so that
    // the common opaque case never pays for blending.
    bool opaque = (sa.a & sb.a & sc.a) == 255;
    if (opaque != batchOpaque_ && !vertices_.empty()) Flush();
    batchOpaque_ = opaque;
    vertices_.push_back({ToPixel(a), sa, {0, 0}});
    vertices_.push_back({ToPixel(b), sb, {0, 0}});
    vertices_.push_back({ToPixel(c), sc, {0, 0}});
    ++stats_.triangles;
}

void SdlRenderer::PushPixelRect(float x0, float y0, float x1, float y1, SDL_Color c) {
    if (c.a == 0) return;
    bool opaque = c.a == 255;
    if (opaque != batchOpaque_ && !vertices_.empty()) Flush();
    batchOpaque_ = opaque;
    // Two triangles sharing a diagonal: SDL's software path recognises this as a rectangle fill.
    SDL_Vertex v0{{x0, y0}, c, {0, 0}}, v1{{x1, y0}, c, {0, 0}}, v2{{x1, y1}, c, {0, 0}}, v3{{x0, y1}, c, {0, 0}};
    vertices_.push_back(v0);
    vertices_.push_back(v1);
    vertices_.push_back(v2);
    vertices_.push_back(v0);
    vertices_.push_back(v2);
    vertices_.push_back(v3);
    stats_.triangles += 2;
}

void SdlRenderer::Point(Vec2 pos, float size, Color color) {
    SDL_FPoint c = ToPixel(pos);
    // Snapped to whole pixels: a star never smears over two.
    float s = std::max(1.0f, std::round(size * ppu_));
    float x0 = std::round(c.x - s * 0.5f), y0 = std::round(c.y - s * 0.5f);
    PushPixelRect(x0, y0, x0 + s, y0 + s, ToSdl(color));
}

void SdlRenderer::Flush() {
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    vertices_.clear();
    ++stats_.batches;
}

// ------------------------------------------------------------------------------------------------
// Text

const SdlRenderer::CachedText* SdlRenderer::Lookup(const std::string& text, int px, bool bold) {
    // The key: the text, a separator no label contains, the size and the weight.
    keyScratch_.assign(text);
    keyScratch_.push_back('\0');
    keyScratch_.push_back(static_cast<char>(px & 0xFF));
    keyScratch_.push_back(static_cast<char>((px >> 8) & 0xFF));
    keyScratch_.push_back(bold ? 'b' : 'r');
    auto found = textIndex_.find(keyScratch_);
    if (found != textIndex_.end()) {
        texts_.splice(texts_.begin(), texts_, found->second);
        return &*found->second;
    }
    TTF_Font* font = FontAt(px, bold);
    if (!font) return nullptr;

    CachedText entry;
    entry.key = keyScratch_;
    entry.ascent = TTF_FontAscent(font);
    // Rendered once in white; every draw tints it with the texture's colour and alpha mods.
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.w = s->w;
        entry.h = s->h;
        SDL_FreeSurface(s);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    ++stats_.textsRasterised;

    if (texts_.size() >= kTextCacheSize) {
        CachedText& old = texts_.back();
        if (old.texture) SDL_DestroyTexture(old.texture);
        textIndex_.erase(old.key);
        texts_.pop_back();
    }
    texts_.push_front(std::move(entry));
    textIndex_.emplace(texts_.front().key, texts_.begin());
    return &texts_.front();
}

void SdlRenderer::DrawText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align, bool bold) {
    if (text.empty()) return;
    int px = static_cast<int>(std::lround(height * ppu_));
    if (px < 1 || px > kMaxTextPx) return;
    SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    const CachedText* t = Lookup(text, px, bold);
    if (!t || !t->texture) return;
    ++stats_.texts;
    // Text is a texture: what is queued so far goes first, so that layering stays as written.
    Flush();
    SDL_FPoint base = ToPixel(pos);
    float left = align == TextAlign::Left ? base.x : align == TextAlign::Right ? base.x - t->w : base.x - t->w * 0.5f;
    // Whole pixels: a 1:1 copy is a plain blit, a fractional one would be resampled.
    SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(base.y)) - t->ascent, t->w, t->h};
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
}

void SdlRenderer::Text(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) {
    DrawText(text, pos, height, color, align, false);
}

void SdlRenderer::BoldText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) {
    DrawText(text, pos, height, color, align, true);
}

float SdlRenderer::TextWidth(const std::string& text, float height, bool bold) const {
    int px = static_cast<int>(std::lround(height * ppu_));
    if (px < 1) return 0;
    TTF_Font* font = FontAt(std::min(px, kMaxTextPx), bold);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return DrawContext::TextWidth(text, height, bold);
    return static_cast<float>(w) / ppu_;
}

// ------------------------------------------------------------------------------------------------
// A frame

void SdlRenderer::DrawScene(Scene& scene) {
    stats_ = {};
    SDL_GetRendererOutputSize(renderer_, &w_, &h_);
    if (w_ <= 0 || h_ <= 0) return;
    vertices_.clear();

    cameras_.clear();
    for (Camera* c : scene.Cameras())
        if (c->IsOn()) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    anyCamera_ = scene.Cameras().empty() ? nullptr : scene.Cameras().front();
    stats_.cameras = static_cast<int>(cameras_.size());

    // Nothing would wipe the last frame: start from black.
    if (std::none_of(cameras_.begin(), cameras_.end(), [](Camera* c) { return c->clears; })) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (Camera* cam : cameras_) {
        DrawWorld(scene, *cam);
        DrawCanvases(scene, cam);
    }
    DrawCanvases(scene, nullptr);
    Flush();
    camera_ = nullptr;
    SDL_RenderFlush(renderer_);
}

void SdlRenderer::DrawWorld(Scene& scene, const Camera& cam) {
    MapWorld(cam);
    if (cam.clears) {
        Flush();
        SDL_Color c = ToSdl(cam.clearColor);
        // The screen has no alpha of its own: a clear is always opaque.
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer_);
    }

    items_.clear();
    const auto& all = scene.Renderables();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Renderable* r = all[i];
        const SceneObject& o = r->Object();
        if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) continue;
        if (o.layer < 0 || o.layer > 31 || (cam.cullingMask & (1u << o.layer)) == 0) {
            ++stats_.renderablesCulled;
            continue;
        }
        Bounds b = r->WorldBounds();
        bool always = b.min.x > b.max.x || b.min.y > b.max.y;
        if (!always && !b.Overlaps(view_)) {
            ++stats_.renderablesCulled;
            continue;
        }
        items_.push_back({r->sortingOrder, o.transform().Position().z, static_cast<std::uint32_t>(i), r});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // far first: the camera looks toward +z
        return a.index < b.index;
    });
    for (const Item& it : items_) it.renderable->Draw(*this);
    stats_.renderablesDrawn += static_cast<int>(items_.size());
    Flush();
}

void SdlRenderer::DrawCanvases(Scene& scene, const Camera* cam) {
    canvases_.clear();
    for (Canvas* c : scene.Canvases())
        if (c->camera == cam && c->IsShown()) canvases_.push_back(c);
    if (canvases_.empty()) return;
    std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    MapPixels(cam);
    for (Canvas* c : canvases_) {
        Vec2 size = c->Size();
        Rect whole{0, 0, size.x, size.y};
        DrawUiTree(c->Object(), whole, whole, c->ScaleFactor(), true);
    }
    Flush();
}

void SdlRenderer::DrawUiTree(SceneObject& o, const Rect& parentLocal, const Rect& canvasLocal, float scale,
                             bool isRoot) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) return;
    // A canvas inside a canvas draws on its own turn, in its own order.
    if (!isRoot && o.Get<Canvas>()) return;
    auto* rt = o.Get<RectTransform>();
    Rect local = isRoot ? canvasLocal : (rt ? rt->LocalRectIn(parentLocal) : parentLocal);
    if (rt) {
        Rect px{local.x * scale, local.y * scale, local.w * scale, local.h * scale};
        for (const auto& comp : o.Components()) {
            if (auto* g = dynamic_cast<const Graphic*>(comp.get())) {
                g->DrawUi(*this, px);
                ++stats_.uiElements;
            }
        }
    }
    // Children lay out in this element's rectangle; without one of its own (or on the canvas
    // itself), in the canvas's, as RectTransform::LocalRect does.
    const Rect& forChildren = (rt && !isRoot) ? local : canvasLocal;
    for (Transform* child : o.transform().Children()) DrawUiTree(child->Object(), forChildren, canvasLocal, scale, false);
}

}  // namespace eng
