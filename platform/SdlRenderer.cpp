#include "platform/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/render/RenderIndex.h"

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

// The first font of the list that opens, read whole into `bytes`; "@" stands for the directory of
// the executable. The faces of each size are opened from these bytes, so that drawing a new text
// never reads the file again.
bool LoadFirst(const char* const* paths, std::size_t count, std::vector<unsigned char>& bytes, std::string* opened) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string path = paths[i];
        if (path[0] == '@') {
            char* base = SDL_GetBasePath();
            if (!base) continue;
            path = std::string(base) + path.substr(1);
            SDL_free(base);
        }
        std::size_t size = 0;
        void* data = SDL_LoadFile(path.c_str(), &size);
        if (!data) continue;
        // Only a file the font engine can open counts.
        TTF_Font* probe = size > 0 ? TTF_OpenFontRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, 32) : nullptr;
        if (probe) {
            TTF_CloseFont(probe);
            const auto* b = static_cast<const unsigned char*>(data);
            bytes.assign(b, b + size);
            SDL_free(data);
            if (opened) *opened = path;
            return true;
        }
        SDL_free(data);
    }
    return false;
}

// A camera for code that asks for one while a canvas without a camera draws, in a scene that has
// none at all. It is bound to no object: reading its settings is all it supports.
const Camera& DetachedCamera() {
    static const Camera camera;
    return camera;
}

}  // namespace

// Both ways of drawing start the font engine (it counts its users).
static void StartFonts(bool& started, bool& searched) {
    if (TTF_Init() == 0) {
        started = true;
    } else {
        Log::Write(std::string("text: cannot start the font engine (") + TTF_GetError() + "); text is not drawn");
        searched = true;
    }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    StartFonts(ttfStarted_, fontSearched_);
    vertices_.reserve(1 << 14);
}

SdlRenderer::SdlRenderer(SDL_Surface* target) : raster_(std::make_unique<Raster>()) {
    StartFonts(ttfStarted_, fontSearched_);
    SetTarget(target);
}

bool SdlRenderer::CanDrawInto(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu;
}

void SdlRenderer::SetTarget(SDL_Surface* target) {
    if (target && !CanDrawInto(target)) {
        Log::Write(std::string("draw: cannot draw into a surface of format ") + SDL_GetPixelFormatName(target->format->format));
        target = nullptr;
    }
    target_ = target;
}

SdlRenderer::~SdlRenderer() {
    if (layerTexture_) SDL_DestroyTexture(layerTexture_);
    for (CachedText& t : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (const Face& f : faces_) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();
}

bool SdlRenderer::HasFont() const { return EnsureFonts(); }

bool SdlRenderer::EnsureFonts() const {
    if (!fontSearched_) {
        fontSearched_ = true;
        if (!LoadFirst(kRegularFonts, std::size(kRegularFonts), regularBytes_, nullptr)) {
            Log::Write("text: no font found (looked for DejaVuSans.ttf and other sans fonts); text is not drawn");
        } else if (!LoadFirst(kBoldFonts, std::size(kBoldFonts), boldBytes_, nullptr)) {
            // Without a bold file, the regular face emboldened by the font engine will do.
            emboldenRegular_ = true;
        }
    }
    return !regularBytes_.empty();
}

TTF_Font* SdlRenderer::FontAt(int px, bool bold) const {
    if (!EnsureFonts()) return nullptr;
    // One face per size and weight: switching one face between sizes throws its glyphs away and
    // runs the font's hinting program again, which cost a frame as long as 20 ms when the shop's
    // labels of five sizes first showed.
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].px != px || faces_[i].bold != bold) continue;
        if (i + 1 != faces_.size()) std::rotate(faces_.begin() + static_cast<std::ptrdiff_t>(i),
                                                faces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, faces_.end());
        return faces_.back().font;
    }
    const std::vector<unsigned char>& bytes = bold && !emboldenRegular_ ? boldBytes_ : regularBytes_;
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, px);
    if (!f) return nullptr;
    if (bold && emboldenRegular_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A window resized again and again makes new sizes: the least recently used face goes.
    if (faces_.size() >= kMaxFaces) {
        TTF_CloseFont(faces_.front().font);
        faces_.erase(faces_.begin());
    }
    faces_.push_back({px, bold, f});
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
// The surface rasteriser
//
// Pixels are sampled at their centres. A triangle covers the pixels whose centre lies inside it,
// rows and spans half-open ([top, bottom), [left, right)), and an edge's x at a row is computed
// from its two end points only: two triangles sharing an edge therefore split its pixels exactly,
// with no gap and no pixel drawn twice (so a see-through fan is even).

struct SdlRenderer::Raster {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0, h = 0;
    // Rows that hold one colour all along (after the clear, and after full-width washes over it):
    // a see-through span over such a row is blended once and filled, not pixel by pixel, with the
    // very same result. The sky's washes cover the whole screen this way at the cost of a fill.
    // Such a row is not even written until something else lands on it ("pending"): the clear and
    // the washes over it then cost one fill of the row between them.
    std::vector<std::uint8_t> flat, pending;
    std::vector<std::uint32_t> flatColour;

    std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
    // `streamed`: nothing reads the row again this frame (the frame's end).
    void Materialise(int y, bool streamed = false) {
        if (!pending[y]) return;
        if (streamed)
            Stream(Row(y), w, flatColour[y]);
        else
            std::fill(Row(y), Row(y) + w, flatColour[y]);
        pending[y] = 0;
    }
    // A fill of pixels nothing reads again in this frame: written past the caches, so that the
    // line is not first fetched from memory only to be overwritten whole.
    static void Stream(std::uint32_t* p, int n, std::uint32_t v) {
        int x = 0;
#ifdef __SSE2__
        for (; x < n && (reinterpret_cast<std::uintptr_t>(p + x) & 15) != 0; ++x) p[x] = v;
        const __m128i four = _mm_set1_epi32(static_cast<int>(v));
        for (; x + 4 <= n; x += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p + x), four);
#endif
        for (; x < n; ++x) p[x] = v;
    }
    // The row is about to be written pixel by pixel.
    void Unflat(int y) {
        Materialise(y);
        flat[y] = 0;
    }
    // A new frame: nothing is known of the target's rows until the clear.
    void Begin() {
        flat.assign(static_cast<std::size_t>(std::max(h, 0)), 0);
        pending.assign(flat.size(), 0);
        flatColour.resize(flat.size());
    }
    // The frame is done: every row holds its pixels.
    void Finish() {
        for (int y = 0; y < h; ++y) Materialise(y, true);
#ifdef __SSE2__
        _mm_sfence();  // the streamed rows are in memory before anything reads the frame
#endif
    }

    struct Vertex {
        float x, y;
        SDL_Color c;
    };

    static std::uint32_t Opaque(SDL_Color c) {
        return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }

    // dst * (255 - a) + src * a, per channel, two channels at a time; `srb` and `sag` hold the
    // source's red/blue and alpha/green lanes already multiplied by a (the source alpha lane is
    // 255, so the result's alpha is a + dstA * (1 - a)).
    static std::uint32_t Blend(std::uint32_t d, std::uint32_t srb, std::uint32_t sag, std::uint32_t ia) {
        // x / 255 rounded, exactly, for each 16-bit lane: t = x + 128, (t + t / 256) / 256.
        std::uint32_t rb = (d & 0xFF00FFu) * ia + srb + 0x800080u;
        std::uint32_t ag = ((d >> 8) & 0xFF00FFu) * ia + sag + 0x800080u;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
        return rb | ag;
    }
    static void Lanes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, std::uint32_t& srb,
                      std::uint32_t& sag) {
        srb = ((r << 16) | b) * a;
        sag = ((255u << 16) | g) * a;
    }

    void Span(int y, int x0, int x1, SDL_Color c) {
        std::uint32_t* row = Row(y);
        const bool whole = x0 == 0 && x1 == w;
        if (c.a == 255) {
            if (whole) {
                flat[y] = 1;
                pending[y] = 1;
                flatColour[y] = Opaque(c);
                return;
            }
            Unflat(y);
            std::fill(row + x0, row + x1, Opaque(c));
            return;
        }
        std::uint32_t srb, sag;
        Lanes(c.r, c.g, c.b, c.a, srb, sag);
        std::uint32_t ia = 255u - c.a;
        if (flat[y]) {
            std::uint32_t blended = Blend(flatColour[y], srb, sag, ia);
            if (whole) {
                flatColour[y] = blended;
                return;
            }
            Unflat(y);
            std::fill(row + x0, row + x1, blended);
            return;
        }
        int x = x0;
#ifdef __SSE2__
        // The sky's washes blend over the whole screen: four pixels at a time, each channel a
        // 16-bit lane, the same arithmetic as Blend.
        const __m128i zero = _mm_setzero_si128();
        const __m128i inv = _mm_set1_epi16(static_cast<short>(ia));
        const __m128i half = _mm_set1_epi16(128);
        // Memory order of a pixel: blue, green, red, alpha (255 for the source).
        const short sb = static_cast<short>(c.b * c.a), sg = static_cast<short>(c.g * c.a),
                    sr = static_cast<short>(c.r * c.a), sa = static_cast<short>(255 * c.a);
        const __m128i src = _mm_setr_epi16(sb, sg, sr, sa, sb, sg, sr, sa);
        auto lanes = [&](__m128i v) {
            v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v, inv), src), half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        for (; x + 4 <= x1; x += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i lo = lanes(_mm_unpacklo_epi8(d, zero)), hi = lanes(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < x1; ++x) row[x] = Blend(row[x], srb, sag, ia);
    }

    void Clear(SDL_Color c) {
        std::fill(flat.begin(), flat.end(), std::uint8_t{1});
        std::fill(pending.begin(), pending.end(), std::uint8_t{1});
        std::fill(flatColour.begin(), flatColour.end(), Opaque(c));
    }

    // Rows (or columns) whose pixel centres lie at or past `v`: ceil(v - 0.5), for the small
    // clamped values used here (truncation rounds negatives up already).
    static int Edge(float v) {
        float t = v - 0.5f;
        int i = static_cast<int>(t);
        return i + (t > static_cast<float>(i));
    }
    // A coordinate far off the target, clamped to just past its border before turning to int.
    float ClampX(float x) const { return std::clamp(x, -2.0f, static_cast<float>(w) + 2.0f); }
    float ClampY(float y) const { return std::clamp(y, -2.0f, static_cast<float>(h) + 2.0f); }

    void FillRect(float x0, float y0, float x1, float y1, SDL_Color c) {
        if (c.a == 0) return;
        int ix0 = std::max(0, Edge(ClampX(x0))), ix1 = std::min(w, Edge(ClampX(x1)));
        int iy0 = std::max(0, Edge(ClampY(y0))), iy1 = std::min(h, Edge(ClampY(y1)));
        // A rectangle wholly off the left or right edge gives a span that ends before it starts.
        if (ix0 >= ix1) return;
        for (int y = iy0; y < iy1; ++y) Span(y, ix0, ix1, c);
    }

    // The x where an edge crosses a row's centre line, from the end point with the smaller y
    // and the slope (dx/dy) computed from both in that order; a polygon or triangle sharing the
    // edge gets the very same value.
    static float Slope(float px, float py, float qx, float qy) { return (qx - px) / (qy - py); }

    // Per-row span limits while a polygon is filled.
    std::vector<float> left, right;

    void ConvexPolygon(const SDL_FPoint* p, std::size_t n, SDL_Color c) {
        if (n < 3 || c.a == 0) return;
        float minY = p[0].y, maxY = p[0].y, minX = p[0].x, maxX = p[0].x;
        for (std::size_t i = 1; i < n; ++i) {
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
        }
        if (!std::isfinite(minX + maxX + minY + maxY) || maxX < 0 || minX > static_cast<float>(w)) return;
        int y0 = std::max(0, Edge(ClampY(minY))), y1 = std::min(h, Edge(ClampY(maxY)));
        if (y0 >= y1) return;
        if (static_cast<int>(left.size()) < h) {
            left.resize(h);
            right.resize(h);
        }
        std::fill(left.begin() + y0, left.begin() + y1, std::numeric_limits<float>::infinity());
        std::fill(right.begin() + y0, right.begin() + y1, -std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < n; ++i) {
            SDL_FPoint a = p[i], b = p[(i + 1) % n];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            int ey0 = std::max(y0, Edge(ClampY(a.y))), ey1 = std::min(y1, Edge(ClampY(b.y)));
            float slope = Slope(a.x, a.y, b.x, b.y);
            for (int y = ey0; y < ey1; ++y) {
                float x = a.x + (static_cast<float>(y) + 0.5f - a.y) * slope;
                left[y] = std::min(left[y], x);
                right[y] = std::max(right[y], x);
            }
        }
        for (int y = y0; y < y1; ++y) {
            if (!(left[y] < right[y])) continue;
            int x0 = std::max(0, Edge(ClampX(left[y]))), x1 = std::min(w, Edge(ClampX(right[y])));
            if (x0 < x1) Span(y, x0, x1, c);
        }
    }

    void Triangle(Vertex a, Vertex b, Vertex c) {
        if (!std::isfinite(a.x + a.y + b.x + b.y + c.x + c.y)) return;
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) std::swap(b, c);
        if (a.y > b.y) std::swap(a, b);
        int y0 = std::max(0, Edge(ClampY(a.y))), y1 = std::min(h, Edge(ClampY(c.y)));
        if (y0 >= y1) return;
        if (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > static_cast<float>(w)) return;

        bool uniform = a.c.r == b.c.r && a.c.g == b.c.g && a.c.b == b.c.b && a.c.a == b.c.a && a.c.r == c.c.r &&
                       a.c.g == c.c.g && a.c.b == c.c.b && a.c.a == c.c.a;
        // For shading: each channel as a plane over the triangle, value = base + dx * x + dy * y.
        float base[4] = {}, dx[4] = {}, dy[4] = {};
        if (!uniform) {
            float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (std::fabs(area) < 1e-6f) return;
            const float ca[4] = {float(a.c.r), float(a.c.g), float(a.c.b), float(a.c.a)};
            const float cb[4] = {float(b.c.r), float(b.c.g), float(b.c.b), float(b.c.a)};
            const float cc[4] = {float(c.c.r), float(c.c.g), float(c.c.b), float(c.c.a)};
            for (int k = 0; k < 4; ++k) {
                dx[k] = ((cb[k] - ca[k]) * (c.y - a.y) - (cc[k] - ca[k]) * (b.y - a.y)) / area;
                dy[k] = ((cc[k] - ca[k]) * (b.x - a.x) - (cb[k] - ca[k]) * (c.x - a.x)) / area;
                base[k] = ca[k] - dx[k] * a.x - dy[k] * a.y;
            }
        }

        float sAC = Slope(a.x, a.y, c.x, c.y);
        float sAB = a.y < b.y ? Slope(a.x, a.y, b.x, b.y) : 0.0f;
        float sBC = b.y < c.y ? Slope(b.x, b.y, c.x, c.y) : 0.0f;
        for (int y = y0; y < y1; ++y) {
            float yc = static_cast<float>(y) + 0.5f;
            float xl = a.x + (yc - a.y) * sAC;
            float xr = yc < b.y ? a.x + (yc - a.y) * sAB : b.x + (yc - b.y) * sBC;
            if (xl > xr) std::swap(xl, xr);
            int x0 = std::max(0, Edge(ClampX(xl))), x1 = std::min(w, Edge(ClampX(xr)));
            if (x0 >= x1) continue;
            if (uniform) {
                Span(y, x0, x1, a.c);
                continue;
            }
            ShadedSpan(y, x0, x1, yc, base, dx, dy);
        }
    }

    static std::uint32_t Quantise(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

    void ShadedSpan(int y, int x0, int x1, float yc, const float* base, const float* dx, const float* dy) {
        float xc = static_cast<float>(x0) + 0.5f;
        float v[4];
        for (int k = 0; k < 4; ++k) v[k] = base[k] + dx[k] * xc + dy[k] * yc;
        // A vertical gradient (the sky) changes along rows only: most spans are one colour.
        float n = static_cast<float>(x1 - x0);
        if (std::fabs(dx[0]) * n < 0.5f && std::fabs(dx[1]) * n < 0.5f && std::fabs(dx[2]) * n < 0.5f &&
            std::fabs(dx[3]) * n < 0.5f) {
            float mid = n * 0.5f;
            SDL_Color c{static_cast<Uint8>(Quantise(v[0] + dx[0] * mid)), static_cast<Uint8>(Quantise(v[1] + dx[1] * mid)),
                        static_cast<Uint8>(Quantise(v[2] + dx[2] * mid)), static_cast<Uint8>(Quantise(v[3] + dx[3] * mid))};
            if (c.a) Span(y, x0, x1, c);
            return;
        }
        std::uint32_t* row = Row(y);
        Unflat(y);
        for (int x = x0; x < x1; ++x) {
            std::uint32_t r = Quantise(v[0]), g = Quantise(v[1]), b = Quantise(v[2]), al = Quantise(v[3]);
            if (al == 255) {
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            } else if (al) {
                std::uint32_t srb, sag;
                Lanes(r, g, b, al, srb, sag);
                row[x] = Blend(row[x], srb, sag, 255u - al);
            }
            for (int k = 0; k < 4; ++k) v[k] += dx[k];
        }
    }

    // Text: a coverage mask tinted with one colour.
    void Coverage(const std::uint8_t* mask, int mw, int mh, int left, int top, SDL_Color c) {
        int x0 = std::max(0, left), x1 = std::min(w, left + mw);
        int y0 = std::max(0, top), y1 = std::min(h, top + mh);
        if (x0 >= x1 || y0 >= y1) return;
        // The blend of each coverage value, worked out once per text instead of once per pixel.
        std::uint32_t srbFor[256], sagFor[256], invFor[256], alFor[256];
        for (std::uint32_t cov = 0; cov < 256; ++cov) {
            std::uint32_t al = (cov * c.a + 127) / 255;
            alFor[cov] = al;
            Lanes(c.r, c.g, c.b, al, srbFor[cov], sagFor[cov]);
            invFor[cov] = 255u - al;
        }
        const std::uint32_t opaque = Opaque(c);
        for (int y = y0; y < y1; ++y) {
            Unflat(y);
            const std::uint8_t* m = mask + static_cast<std::ptrdiff_t>(y - top) * mw - left;
            std::uint32_t* row = Row(y);
            int x = x0;
#ifdef __SSE2__
            // Four pixels at a time, each channel a 16-bit lane: the same arithmetic as Blend, with
            // the alpha of each pixel's coverage (0 leaves the pixel, 255 gives the opaque colour).
            const __m128i zero = _mm_setzero_si128();
            const __m128i half = _mm_set1_epi16(128);
            const __m128i full = _mm_set1_epi16(255);
            // Memory order of a pixel: blue, green, red, alpha (255 for the source).
            const __m128i src = _mm_setr_epi16(c.b, c.g, c.r, 255, c.b, c.g, c.r, 255);
            auto blend2 = [&](__m128i d, short a0, short a1) {
                __m128i al = _mm_setr_epi16(a0, a0, a0, a0, a1, a1, a1, a1);
                __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, al)), _mm_mullo_epi16(src, al));
                v = _mm_add_epi16(v, half);
                return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
            };
            for (; x + 4 <= x1; x += 4) {
                std::uint32_t four;
                std::memcpy(&four, m + x, sizeof four);
                if (four == 0) continue;
                const short a0 = static_cast<short>(alFor[m[x]]), a1 = static_cast<short>(alFor[m[x + 1]]),
                            a2 = static_cast<short>(alFor[m[x + 2]]), a3 = static_cast<short>(alFor[m[x + 3]]);
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                __m128i lo = blend2(_mm_unpacklo_epi8(d, zero), a0, a1);
                __m128i hi = blend2(_mm_unpackhi_epi8(d, zero), a2, a3);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
            }
#endif
            while (x < x1) {
                // Most of a text's box is empty: skip eight empty pixels at a time.
                if (x + 8 <= x1) {
                    std::uint64_t eight;
                    std::memcpy(&eight, m + x, sizeof eight);
                    if (eight == 0) {
                        x += 8;
                        continue;
                    }
                }
                std::uint32_t cov = m[x];
                if (cov) {
                    if (invFor[cov] == 0)
                        row[x] = opaque;
                    else if (invFor[cov] != 255)
                        row[x] = Blend(row[x], srbFor[cov], sagFor[cov], invFor[cov]);
                }
                ++x;
            }
        }
    }
};

// ------------------------------------------------------------------------------------------------
// Geometry

void SdlRenderer::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    SDL_Color sa = ToSdl(ca), sb = ToSdl(cb), sc = ToSdl(cc);
    if ((sa.a | sb.a | sc.a) == 0) return;
    ++stats_.triangles;
    SDL_FPoint pa = ToPixel(a), pb = ToPixel(b), pc = ToPixel(c);
    if (raster_) {
        raster_->Triangle({pa.x, pa.y, sa}, {pb.x, pb.y, sb}, {pc.x, pc.y, sc});
        return;
    }
    // SDL's software renderer blends a see-through triangle through a temporary surface of its
    // own; opaque ones are written straight. Runs of each kind go in their own submission so that
    // the common opaque case never pays for blending.
    bool opaque = (sa.a & sb.a & sc.a) == 255;
    if (opaque != batchOpaque_ && !vertices_.empty()) Flush();
    batchOpaque_ = opaque;
    vertices_.push_back({pa, sa, {0, 0}});
    vertices_.push_back({pb, sb, {0, 0}});
    vertices_.push_back({pc, sc, {0, 0}});
}

void SdlRenderer::ConvexPolygon(const Vec2* points, std::size_t count, Color color) {
    if (count < 3) return;
    if (!raster_) {
        DrawContext::ConvexPolygon(points, count, color);
        return;
    }
    SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    polygon_.clear();
    for (std::size_t i = 0; i < count; ++i) polygon_.push_back(ToPixel(points[i]));
    stats_.triangles += static_cast<int>(count - 2);
    raster_->ConvexPolygon(polygon_.data(), count, c);
}

void SdlRenderer::FillPixelRect(float x0, float y0, float x1, float y1, SDL_Color c) {
    if (c.a == 0) return;
    if (raster_) {
        raster_->FillRect(x0, y0, x1, y1, c);
        return;
    }
    bool opaque = c.a == 255;
    if (opaque != batchOpaque_ && !vertices_.empty()) Flush();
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
    if (raster_) {
        raster_->Clear(c);
        return;
    }
    Flush();
    // The screen has no alpha of its own: a clear is always opaque.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::Flush() {
    if (raster_ || vertices_.empty()) return;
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
    // Rendered once in white; every draw tints it.
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        entry.w = s->w;
        entry.h = s->h;
        if (raster_) {
            // Only the coverage matters: the colour comes with each draw.
            if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
                entry.coverage.resize(static_cast<std::size_t>(argb->w) * argb->h);
                bool any = false;
                for (int y = 0; y < argb->h; ++y) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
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
        SDL_FreeSurface(s);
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
    if (!t || t->empty) return;
    ++stats_.texts;
    SDL_FPoint base = ToPixel(pos);
    float left = align == TextAlign::Left ? base.x : align == TextAlign::Right ? base.x - t->w : base.x - t->w * 0.5f;
    // Whole pixels: a 1:1 copy is a plain blit, a fractional one would be resampled.
    int x = static_cast<int>(std::lround(left));
    int y = static_cast<int>(std::lround(base.y)) - t->ascent;
    if (raster_) {
        raster_->Coverage(t->coverage.data(), t->w, t->h, x, y, c);
        return;
    }
    // Text is a texture: what is queued so far goes first, so that layering stays as written.
    Flush();
    SDL_Rect dst{x, y, t->w, t->h};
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
    if (raster_) {
        if (!target_) return;
        if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return;
        w_ = target_->w;
        h_ = target_->h;
        raster_->pixels = static_cast<std::uint32_t*>(target_->pixels);
        raster_->pitch = target_->pitch / 4;
        raster_->w = w_;
        raster_->h = h_;
        raster_->Begin();
    } else {
        SDL_GetRendererOutputSize(renderer_, &w_, &h_);
    }
    if (w_ <= 0 || h_ <= 0) return;
    vertices_.clear();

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
    Flush();
    camera_ = nullptr;
    if (raster_) {
        raster_->Finish();
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

void SdlRenderer::DrawMasked(Scene& scene, const Camera& cam) {
    Flush();
    if (raster_) {
        layerPixels_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0xFF000000u);
        // Rows of one colour are written out before the target changes: each buffer's rows are
        // its own, and the blend below reads and writes pixels directly.
        raster_->Finish();
        std::uint32_t* screen = raster_->pixels;
        int pitch = raster_->pitch;
        raster_->pixels = layerPixels_.data();
        raster_->pitch = w_;
        raster_->Begin();
        DrawWorld(scene, cam);
        DrawCanvases(scene, &cam);
        raster_->Finish();
        raster_->pixels = screen;
        raster_->pitch = pitch;
        raster_->Begin();
        BlendLayerRaster(cam.mask);
        return;
    }
    if (!layerTexture_ || layerW_ != w_ || layerH_ != h_) {
        if (layerTexture_) SDL_DestroyTexture(layerTexture_);
        layerTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        layerW_ = w_;
        layerH_ = h_;
        if (layerTexture_) SDL_SetTextureBlendMode(layerTexture_, SDL_BLENDMODE_BLEND);
    }
    if (!layerTexture_ || SDL_SetRenderTarget(renderer_, layerTexture_) != 0) {
        // No render targets here: show the picture whole while it covers most of the screen.
        if (cam.mask.Coverage(0.5f) >= 0.5f) {
            DrawWorld(scene, cam);
            DrawCanvases(scene, &cam);
        }
        return;
    }
    DrawWorld(scene, cam);
    DrawCanvases(scene, &cam);
    Flush();
    SDL_SetRenderTarget(renderer_, nullptr);
    BlendLayerTexture(cam.mask);
}

void SdlRenderer::BlendLayerRaster(const CircleMask& mask) {
    const float cx = mask.centre.x * static_cast<float>(w_), cy = mask.centre.y * static_cast<float>(h_);
    const float unit = std::max(std::sqrt(std::max(cx, w_ - cx) * std::max(cx, w_ - cx) +
                                          std::max(cy, h_ - cy) * std::max(cy, h_ - cy)),
                                1.0f);
    // Away from the soft edge every pixel of a row is wholly in or wholly out: only a band a pixel
    // or two wider than the edge is worked out pixel by pixel (the very same sum, so the same
    // pixels); the rest is copied or left. A full-screen wipe would otherwise take a square root
    // and a blend for every pixel of the screen.
    const float inner = mask.softness > 0 ? mask.radius - mask.softness : mask.radius;
    constexpr float kSlack = 2e-3f;  // in units of `unit`: more than the rounding of the sums
    const float inAt = inner - kSlack, outAt = mask.radius + kSlack;
    const bool insideShows = mask.showInside;  // the picture inside the inner circle (else outside)
    auto exact = [&](std::uint32_t* dst, const std::uint32_t* src, int x0, int x1, float dy) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / unit;
            const float a = mask.Coverage(std::sqrt(dx * dx + dy * dy));
            if (a <= 0) continue;
            if (a >= 1) {
                dst[x] = src[x];
                continue;
            }
            std::uint32_t ia = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
            std::uint32_t s = src[x];
            std::uint32_t srb, sag;
            Raster::Lanes((s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, ia, srb, sag);
            dst[x] = Raster::Blend(dst[x], srb, sag, 255 - ia);
        }
    };
    auto whole = [&](std::uint32_t* dst, const std::uint32_t* src, int x0, int x1, bool shows) {
        if (shows && x0 < x1) std::copy(src + x0, src + x1, dst + x0);
    };
    // The pixels x whose centre lies within `r` (in units) of the centre on this row.
    auto span = [&](float r, float dy, int& x0, int& x1) {
        float h2 = r * r - dy * dy;
        if (r <= 0 || h2 <= 0) return false;
        float half = std::sqrt(h2) * unit;
        x0 = static_cast<int>(std::floor(cx - half - 0.5f));
        x1 = static_cast<int>(std::ceil(cx + half - 0.5f)) + 1;
        return true;
    };
    for (int y = 0; y < h_; ++y) {
        // Rows are top-down here; the mask's centre is measured from the bottom.
        const float dy = (static_cast<float>(h_ - 1 - y) + 0.5f - cy) / unit;
        std::uint32_t* dst = raster_->pixels + static_cast<std::ptrdiff_t>(y) * raster_->pitch;
        const std::uint32_t* src = layerPixels_.data() + static_cast<std::ptrdiff_t>(y) * w_;
        int o0 = 0, o1 = 0;
        if (!span(outAt, dy, o0, o1)) {
            whole(dst, src, 0, w_, !insideShows);  // the whole row lies outside the circle
            continue;
        }
        o0 = std::clamp(o0, 0, w_);
        o1 = std::clamp(o1, 0, w_);
        whole(dst, src, 0, o0, !insideShows);
        whole(dst, src, o1, w_, !insideShows);
        int i0 = 0, i1 = 0;
        if (span(inAt, dy, i0, i1)) {
            // Shrunk by a pixel each side: what is left lies wholly inside.
            i0 = std::clamp(i0 + 2, o0, o1);
            i1 = std::clamp(i1 - 2, i0, o1);
        } else {
            i0 = i1 = o1;
        }
        exact(dst, src, o0, i0, dy);
        whole(dst, src, i0, i1, insideShows);
        exact(dst, src, i1, o1, dy);
    }
}

void SdlRenderer::BlendLayerTexture(const CircleMask& mask) {
    // A grid of cells over the screen whose corners carry the mask's coverage; the GPU blends
    // linearly across a cell, which at this size follows the soft edge closely. The grid stays on
    // the screen: texture coordinates outside the texture are refused.
    constexpr float kCell = 16;  // pixels
    const int cols = std::max(1, static_cast<int>(std::ceil(static_cast<float>(w_) / kCell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(static_cast<float>(h_) / kCell)));
    const float cx = mask.centre.x * static_cast<float>(w_), cy = (1 - mask.centre.y) * static_cast<float>(h_);
    const float unit = std::max(std::sqrt(std::max(cx, w_ - cx) * std::max(cx, w_ - cx) +
                                          std::max(cy, h_ - cy) * std::max(cy, h_ - cy)),
                                1.0f);
    auto vertex = [&](int col, int row) {
        float x = std::min(static_cast<float>(col) * kCell, static_cast<float>(w_));
        float y = std::min(static_cast<float>(row) * kCell, static_cast<float>(h_));
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / unit;
        auto alpha = static_cast<Uint8>(std::clamp(mask.Coverage(d), 0.0f, 1.0f) * 255.0f + 0.5f);
        return SDL_Vertex{{x, y}, {255, 255, 255, alpha}, {x / static_cast<float>(w_), y / static_cast<float>(h_)}};
    };
    std::vector<SDL_Vertex> tris;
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
    std::stable_sort(canvases_.begin(), canvases_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    MapPixels(cam);
    for (Canvas* c : canvases_) {
        Vec2 size = c->Size();
        eng::Rect whole{0, 0, size.x, size.y};
        DrawUiTree(c->Object(), whole, whole, c->ScaleFactor(), true);
    }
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
    for (Transform* child : o.transform().Children()) DrawUiTree(child->Object(), forChildren, canvasLocal, scale, false);
}

}  // namespace eng
