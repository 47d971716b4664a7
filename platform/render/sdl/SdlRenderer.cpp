// One file for both ways of drawing (a renderer, a surface): they share the walk over the cameras,
// layers and canvases, the mapping to pixels and the text cache. The surface's rasteriser itself
// lives in platform/render/raster/.
#include "platform/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Tasks.h"
#include "platform/render/Camera.h"
#include "platform/render/Fonts.h"
#include "platform/render/RenderIndex.h"
#include "platform/render/raster/BandWorkers.h"
#include "platform/render/raster/DrawList.h"
#include "platform/render/sdl/SdlFonts.h"
#include "platform/ui/PadFocus.h"

namespace eng {
namespace {

// Rendered texts kept for reuse: the HUD's ~20 labels, the coin values on screen, and enough spare
// that a counter ticking through values does not push out the static labels.
constexpr std::size_t kTextCacheSize = 512;
// Larger text is not worth a texture (and TTF refuses absurd sizes).
constexpr int kMaxTextPx = 600;
// Threads that help draw a frame into a surface, at most: past a few, the frame's memory, not the
// arithmetic, sets the pace.
constexpr int kMaxDrawHelpers = 7;
// The measured cost of drawing a frame follows the last frames with this weight for the newest.
constexpr double kCostWeight = 0.1;
// Bands no thinner than this: a shape that reaches many bands is set up once for each.
constexpr int kMinBandRows = 32;

Uint8 Channel(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
// The rasteriser's own types, which name nothing of SDL.
raster::Rgba ToRaster(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }
raster::Point ToRaster(SDL_FPoint p) { return {p.x, p.y}; }

// A camera for code that asks for one while a canvas without a camera draws, in a scene that has
// none at all. It is bound to no object: reading its settings is all it supports.
const Camera& DetachedCamera() {
    static const Camera camera;
    return camera;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) { vertices_.reserve(1 << 14); }

SdlRenderer::SdlRenderer(SDL_Surface* target) : surface_(std::make_unique<Surface>()) { SetTarget(target); }

bool SdlRenderer::CanDrawInto(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu;
}

void SdlRenderer::SetTarget(SDL_Surface* target) {
    if (target && !CanDrawInto(target)) {
        Log::Write(std::string("draw: cannot draw into a surface of format ") +
                   SDL_GetPixelFormatName(target->format->format));
        target = nullptr;
    }
    target_ = target;
}

SdlRenderer::~SdlRenderer() {
    if (layerTexture_) SDL_DestroyTexture(layerTexture_);
    for (SDL_Texture* t : retiredTextures_) SDL_DestroyTexture(t);
    for (CachedText& t : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

bool SdlRenderer::HasFont() const { return FontFaces::Shared().HasFont(); }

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
// Drawing into a surface
//
// The frame is written down as a list of shapes in pixels while the scene is walked, then drawn
// band by band (platform/render/): a band's pixels depend only on what was drawn over them, so the
// bands may run on several threads and give the very pixels of one pass.

struct SdlRenderer::Surface {
    DrawList list;
    raster::RowStates screenRows, layerRows;
    // A masked camera's layer, as large as the frame; written whole before it is read.
    std::unique_ptr<std::uint32_t[]> layer;
    std::size_t layerSize = 0;
    // Threads besides the caller's; started with the first frame that has bands to share. Chosen
    // for each frame from its size and cost unless fixed (fixedThreads > 0).
    int helpers = 0;
    int fixedThreads = 0;
    // What drawing a frame has lately cost, in milliseconds of one thread's time.
    double workMs = 0;
    std::unique_ptr<BandWorkers> workers;
    // Texts pushed out of the cache while a frame is written down: the list still points at their
    // masks until the frame is drawn.
    std::vector<CachedText> retired;

    void ChooseHelpers(int w, int h) {
        // Asked once: the count is read from the system's files. A web page draws on its one thread.
        static const unsigned cores = kHasThreads ? std::thread::hardware_concurrency() : 1;
        const int threads =
            fixedThreads > 0 ? fixedThreads : DrawThreadsFor(static_cast<long long>(w) * h, workMs, cores);
        const int want = std::clamp(threads, 1, kMaxDrawHelpers + 1) - 1;
        if (want == helpers) return;
        workers.reset();
        helpers = want;
    }
};

// ------------------------------------------------------------------------------------------------
// Geometry

void SdlRenderer::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    SDL_Color sa = ToSdl(ca), sb = ToSdl(cb), sc = ToSdl(cc);
    if ((sa.a | sb.a | sc.a) == 0) return;
    ++stats_.triangles;
    SDL_FPoint pa = ToPixel(a), pb = ToPixel(b), pc = ToPixel(c);
    MarkPixel(pa.x, pa.y);
    MarkPixel(pb.x, pb.y);
    MarkPixel(pc.x, pc.y);
    MarkAll(sa, sb, sc);
    if (surface_) {
        surface_->list.Triangle({pa.x, pa.y, ToRaster(sa)}, {pb.x, pb.y, ToRaster(sb)}, {pc.x, pc.y, ToRaster(sc)});
        return;
    }
    // SDL's software renderer blends a see-through triangle through a temporary surface of its
    // own; opaque ones are written straight. Runs of each kind go in their own submission so that
    // the common opaque case never pays for blending.
    bool opaque = (sa.a & sb.a & sc.a) == 255;
    if (opaque != batchOpaque_ && vertices_.size() > batchStart_) Flush();
    batchOpaque_ = opaque;
    vertices_.push_back({pa, sa, {0, 0}});
    vertices_.push_back({pb, sb, {0, 0}});
    vertices_.push_back({pc, sc, {0, 0}});
}

void SdlRenderer::ConvexPolygon(const Vec2* points, std::size_t count, Color color) {
    if (count < 3) return;
    if (!surface_) {
        DrawContext::ConvexPolygon(points, count, color);
        return;
    }
    SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    polygon_.clear();
    for (std::size_t i = 0; i < count; ++i) polygon_.push_back(ToRaster(ToPixel(points[i])));
    for (const raster::Point& q : polygon_) MarkPixel(q.x, q.y);
    MarkAll(c);
    stats_.triangles += static_cast<int>(count - 2);
    surface_->list.ConvexPolygon(polygon_.data(), count, ToRaster(c));
}

void SdlRenderer::FillPixelRect(float x0, float y0, float x1, float y1, SDL_Color c) {
    if (c.a == 0) return;
    MarkPixel(x0, y0);
    MarkPixel(x1, y1);
    MarkAll(c);
    if (surface_) {
        surface_->list.FillRect(x0, y0, x1, y1, ToRaster(c));
        return;
    }
    bool opaque = c.a == 255;
    if (opaque != batchOpaque_ && vertices_.size() > batchStart_) Flush();
    batchOpaque_ = opaque;
    // Two triangles sharing a diagonal.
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
    FillPixelRect(x0, y0, x0 + s, y0 + s, ToSdl(color));
}

void SdlRenderer::Clear(SDL_Color c) {
    const int clearMark = 0x436c7220;
    MarkAll(clearMark, c);
    if (surface_) {
        surface_->list.Clear(ToRaster(c));
        return;
    }
    Flush();
    // The screen has no alpha of its own: a clear is always opaque.
    Op op{Op::Kind::Clear};
    op.color = {c.r, c.g, c.b, 255};
    ops_.push_back(op);
}

void SdlRenderer::Flush() {
    if (surface_ || vertices_.size() == batchStart_) return;
    Op op{Op::Kind::Geometry};
    op.opaque = batchOpaque_;
    op.first = static_cast<int>(batchStart_);
    op.count = static_cast<int>(vertices_.size() - batchStart_);
    ops_.push_back(op);
    batchStart_ = vertices_.size();
}

void SdlRenderer::Mark(const void* bytes, std::size_t size) {
    // A multiply-rotate mix a word at a time: any change of a byte changes the fingerprint, and
    // two different frames share one by chance about once in 2^64.
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint64_t h = hash_;
    auto mix = [&h](std::uint64_t word) {
        h ^= word * 0x9E3779B97F4A7C15ull;
        h = ((h << 27) | (h >> 37)) * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
    };
    for (; size >= 8; p += 8, size -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, size);
        mix(word ^ (std::uint64_t{size} << 56));
    }
    hash_ = h;
}

void SdlRenderer::MarkPixel(float x, float y) {
    // To a sixteenth of a pixel: a shape that settles by millionths of a unit (a body coming to
    // rest, a pose drawn between two nearly equal steps) is the same picture, while anything that
    // moves visibly moves by more. At worst an edge that crept by less than this leaves a pixel
    // as it was until the next change.
    auto grid = [](float v) -> std::int32_t {
        if (!(std::fabs(v) < 1e8f)) return std::isnan(v) ? 0x7fffffff : (v > 0 ? 0x7ffffffe : -0x7fffffff);
        return static_cast<std::int32_t>(std::lround(v * 16.0f));
    };
    const std::int32_t gx = grid(x), gy = grid(y);
    MarkAll(gx, gy);
}

void SdlRenderer::Replay() {
    for (const Op& op : ops_) {
        switch (op.kind) {
            case Op::Kind::Clear:
                SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, 255);
                SDL_RenderClear(renderer_);
                break;
            case Op::Kind::Geometry:
                SDL_SetRenderDrawBlendMode(renderer_, op.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + op.first, op.count, nullptr, 0);
                ++stats_.batches;
                break;
            case Op::Kind::Text:
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_RenderCopy(renderer_, op.texture, nullptr, &op.rect);
                break;
            case Op::Kind::BeginLayer: SDL_SetRenderTarget(renderer_, layerTexture_); break;
            case Op::Kind::EndLayer:
                SDL_SetRenderTarget(renderer_, nullptr);
                BlendLayerTexture(masks_[static_cast<std::size_t>(op.first)]);
                break;
        }
    }
    SDL_RenderFlush(renderer_);
}

void SdlRenderer::Redraw() {
    if (!surface_) Replay();
}

// ------------------------------------------------------------------------------------------------
// Text

void SdlRenderer::Keep(CachedText& entry, SDL_Surface* s) {
    entry.w = s->w;
    entry.h = s->h;
    if (surface_) {
        // Only the coverage matters: the colour comes with each draw.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            entry.coverage.resize(static_cast<std::size_t>(argb->w) * argb->h);
            bool any = false;
            for (int y = 0; y < argb->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    std::uint8_t a = static_cast<std::uint8_t>(row[x] >> 24);
                    entry.coverage[static_cast<std::size_t>(y) * argb->w + x] = a;
                    any |= a != 0;
                }
            }
            entry.empty = !any;
            SDL_FreeSurface(argb);
        }
    } else {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            entry.empty = false;
        }
    }
}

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
    CachedText entry;
    entry.key = keyScratch_;
    entry.serial = ++textSerial_;
    const bool opened = FontFaces::Shared().With(px, bold, [&](TTF_Font* font) {
        if (!font) return false;
        entry.ascent = TTF_FontAscent(font);
        // Rendered once in white; every draw tints it.
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            Keep(entry, s);
            SDL_FreeSurface(s);
        }
        return true;
    });
    if (!opened) return nullptr;
    ++stats_.textsRasterised;

    if (texts_.size() >= kTextCacheSize) {
        CachedText& old = texts_.back();
        if (old.texture) retiredTextures_.push_back(old.texture);
        textIndex_.erase(old.key);
        if (surface_) surface_->retired.push_back(std::move(old));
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
    if (!t || t->empty) return;
    ++stats_.texts;
    SDL_FPoint base = ToPixel(pos);
    float left = align == TextAlign::Left ? base.x : align == TextAlign::Right ? base.x - t->w : base.x - t->w * 0.5f;
    // Whole pixels: a 1:1 copy is a plain blit, a fractional one would be resampled.
    int x = static_cast<int>(std::lround(left));
    int y = static_cast<int>(std::lround(base.y)) - t->ascent;
    MarkAll(t->serial, x, y, c);
    if (surface_) {
        surface_->list.Coverage(t->coverage.data(), t->w, t->h, x, y, ToRaster(c));
        return;
    }
    // Text is a texture: what is queued so far goes first, so that layering stays as written.
    Flush();
    Op op{Op::Kind::Text};
    op.color = c;
    op.texture = t->texture;
    op.rect = {x, y, t->w, t->h};
    ops_.push_back(op);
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
    return fonts::LineWidth(text, std::min(px, kMaxTextPx), bold) / ppu_;
}

// ------------------------------------------------------------------------------------------------
// A frame

bool SdlRenderer::DrawScene(Scene& scene, bool onlyIfChanged) {
    stats_ = {};
    hash_ = 0;
    if (surface_) {
        if (!target_) return false;
        w_ = target_->w;
        h_ = target_->h;
        surface_->ChooseHelpers(w_, h_);
        const int threads = surface_->helpers + 1;
        // One band a thread would leave a thread that is slow to wake holding up the frame: a few
        // bands each, taken as they come.
        const int bandRows = threads > 1 ? std::max(kMinBandRows, (h_ + threads * 4 - 1) / (threads * 4)) : h_;
        surface_->list.Begin(w_, h_, bandRows);
        if (surface_->helpers > 0 && surface_->list.Bands() > 1 && !surface_->workers)
            surface_->workers = std::make_unique<BandWorkers>(surface_->helpers);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w_, &h_);
        // The last frame's operations go: the textures they named may go with them.
        ops_.clear();
        masks_.clear();
        vertices_.clear();
        batchStart_ = 0;
        for (SDL_Texture* t : retiredTextures_) SDL_DestroyTexture(t);
        retiredTextures_.clear();
    }
    if (w_ <= 0 || h_ <= 0) return false;
    MarkAll(w_, h_);

    cameras_.clear();
    for (Camera* c : scene.Cameras())
        if (c->IsOn()) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    anyCamera_ = scene.Cameras().empty() ? nullptr : scene.Cameras().front();
    stats_.cameras = static_cast<int>(cameras_.size());

    // Nothing would wipe the last frame: start from black.
    if (std::none_of(cameras_.begin(), cameras_.end(), [](Camera* c) { return c->clears; })) Clear({0, 0, 0, 255});
    for (Camera* cam : cameras_) {
        if (cam->mask.on) continue;
        DrawWorld(scene, *cam);
        DrawCanvases(scene, cam);
    }
    for (Camera* cam : cameras_)
        if (cam->mask.on) DrawMasked(scene, *cam);
    DrawCanvases(scene, nullptr);
    DrawPadFocus(scene);
    Flush();
    camera_ = nullptr;
    if (onlyIfChanged && drawnValid_ && hash_ == drawnHash_) {
        if (surface_) surface_->retired.clear();
        return false;
    }
    drawnHash_ = hash_;
    drawnValid_ = true;
    if (surface_) {
        DrawSurface();
    } else {
        Replay();
    }
    return true;
}

void SdlRenderer::DrawSurface() {
    Surface& s = *surface_;
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) {
        s.retired.clear();
        return;
    }
    s.screenRows.Resize(h_);
    raster::Frame screen{static_cast<std::uint32_t*>(target_->pixels), target_->pitch / 4, w_, h_, &s.screenRows};
    raster::Frame layer{nullptr, w_, w_, h_, &s.layerRows};
    if (s.list.UsesLayer()) {
        const std::size_t size = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
        if (s.layerSize != size) {
#ifdef __cpp_lib_smart_ptr_for_overwrite
            s.layer = std::make_unique_for_overwrite<std::uint32_t[]>(size);
#else
            s.layer.reset(new std::uint32_t[size]);  // the same, in the web build's older C++ library
#endif
            s.layerSize = size;
        }
        s.layerRows.Resize(h_);
        layer.pixels = s.layer.get();
    }
    const double work = s.list.Draw(screen, layer, s.helpers > 0 ? s.workers.get() : nullptr);
    s.workMs += kCostWeight * (work - s.workMs);
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    s.retired.clear();
}

void SdlRenderer::SetDrawThreads(int threads) {
    if (!surface_) return;
    surface_->fixedThreads = kHasThreads ? std::clamp(threads, 0, kMaxDrawHelpers + 1) : 1;
    if (surface_->fixedThreads > 0) surface_->ChooseHelpers(w_, h_);
}

int SdlRenderer::DrawThreads() const { return surface_ ? surface_->helpers + 1 : 1; }

void SdlRenderer::DrawMasked(Scene& scene, const Camera& cam) {
    Flush();
    const CircleMask& m = cam.mask;
    const int layerMark = 0x4c617972;
    MarkAll(layerMark, m.centre, m.radius, m.softness, m.showInside);
    if (surface_) {
        surface_->list.BeginLayer();
        DrawWorld(scene, cam);
        DrawCanvases(scene, &cam);
        surface_->list.EndLayer(cam.mask);
        return;
    }
    if (!layerTexture_ || layerW_ != w_ || layerH_ != h_) {
        if (layerTexture_) SDL_DestroyTexture(layerTexture_);
        layerTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        layerW_ = w_;
        layerH_ = h_;
        if (layerTexture_) SDL_SetTextureBlendMode(layerTexture_, SDL_BLENDMODE_BLEND);
    }
    if (!layerTexture_ || !SDL_RenderTargetSupported(renderer_)) {
        // No render targets here: show the picture whole while it covers most of the screen.
        if (cam.mask.Coverage(0.5f) >= 0.5f) {
            DrawWorld(scene, cam);
            DrawCanvases(scene, &cam);
        }
        return;
    }
    ops_.push_back(Op{Op::Kind::BeginLayer});
    DrawWorld(scene, cam);
    DrawCanvases(scene, &cam);
    Flush();
    Op end{Op::Kind::EndLayer};
    end.first = static_cast<int>(masks_.size());
    masks_.push_back(cam.mask);
    ops_.push_back(end);
}

void SdlRenderer::BlendLayerTexture(const CircleMask& mask) {
    // A grid of cells over the screen whose corners carry the mask's coverage; the GPU blends
    // linearly across a cell, which at this size follows the soft edge closely. The grid stays on
    // the screen: texture coordinates outside the texture are refused.
    constexpr float kCell = 16;  // pixels
    const int cols = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w_) / kCell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(static_cast<float>(h_) / kCell)));
    const float cx = mask.centre.x * static_cast<float>(w_), cy = (1 - mask.centre.y) * static_cast<float>(h_);
    const float unit = std::max(
        std::sqrt(std::max(cx, w_ - cx) * std::max(cx, w_ - cx) + std::max(cy, h_ - cy) * std::max(cy, h_ - cy)), 1.0f);
    auto vertex = [&](int col, int row) {
        float x = std::min(static_cast<float>(col) * kCell, static_cast<float>(w_));
        float y = std::min(static_cast<float>(row) * kCell, static_cast<float>(h_));
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / unit;
        auto alpha = static_cast<Uint8>(std::clamp(mask.Coverage(d), 0.0f, 1.0f) * 255.0f + 0.5f);
        return SDL_Vertex{{x, y}, {255, 255, 255, alpha}, {x / static_cast<float>(w_), y / static_cast<float>(h_)}};
    };
    // Kept between frames: a wipe draws this grid every frame for about a second.
    std::vector<SDL_Vertex>& tris = layerVertices_;
    tris.clear();
    tris.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) * 6);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            SDL_Vertex a = vertex(col, row), b = vertex(col + 1, row), c = vertex(col + 1, row + 1),
                       d = vertex(col, row + 1);
            if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0 && d.color.a == 0) continue;
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    }
    if (!tris.empty())
        SDL_RenderGeometry(renderer_, layerTexture_, tris.data(), static_cast<int>(tris.size()), nullptr, 0);
}

void SdlRenderer::DrawWorld(Scene& scene, const Camera& cam) {
    MapWorld(cam);
    if (cam.clears) Clear(ToSdl(cam.clearColor));

    items_.clear();
    // The index hands over what may show in the view; layers and the exact order are decided here.
    scene.Renderers().Visible(view_, found_);
    for (const RenderIndex::Found& f : found_) {
        const SceneObject& o = f.renderable->Object();
        if (o.IsMarkedForDestroy()) continue;
        if (o.layer < 0 || o.layer > 31 || (cam.cullingMask & (1u << o.layer)) == 0) continue;
        items_.push_back({f.renderable->sortingOrder, f.z, f.order, f.renderable});
    }
    // Everything shown that this camera does not draw was culled (out of view, or a hidden layer).
    stats_.renderablesCulled += std::max(0, scene.Renderers().ActiveCount() - static_cast<int>(items_.size()));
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
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    MapPixels(cam);
    for (Canvas* c : canvases_) {
        Vec2 size = c->Size();
        eng::Rect whole{0, 0, size.x, size.y};
        DrawUiTree(c->Object(), whole, whole, c->ScaleFactor(), true);
    }
    Flush();
}

void SdlRenderer::DrawPadFocus(Scene& scene) {
    SceneObject* o = scene.Focus().Ring();
    auto* rt = o ? o->Get<RectTransform>() : nullptr;
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    // A click in the frame may have switched the element's screen away since the focus was chosen.
    if (!rt || !o->ActiveInHierarchy() || (canvas && !canvas->IsShown())) return;
    MapPixels(nullptr);
    DrawFocusRing(*this, rt->ScreenRect(), canvas ? canvas->ScaleFactor() : 1.0f);
    Flush();
}

void SdlRenderer::DrawUiTree(SceneObject& o, const eng::Rect& parentLocal, const eng::Rect& canvasLocal, float scale,
                             bool isRoot) {
    if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) return;
    // A canvas inside a canvas draws on its own turn, in its own order.
    if (!isRoot && o.Get<Canvas>()) return;
    auto* rt = o.Get<RectTransform>();
    eng::Rect local = isRoot ? canvasLocal : (rt ? rt->LocalRectIn(parentLocal) : parentLocal);
    if (rt) {
        eng::Rect px{local.x * scale, local.y * scale, local.w * scale, local.h * scale};
        for (const auto& comp : o.Components()) {
            if (auto* g = dynamic_cast<const Graphic*>(comp.get())) {
                g->DrawUi(*this, px);
                ++stats_.uiElements;
            }
        }
    }
    // Children lay out in this element's rectangle; without one of its own (or on the canvas
    // itself), in the canvas's, as RectTransform::LocalRect does.
    const eng::Rect& forChildren = (rt && !isRoot) ? local : canvasLocal;
    for (Transform* child : o.transform().Children())
        DrawUiTree(child->Object(), forChildren, canvasLocal, scale, false);
}

}  // namespace eng
