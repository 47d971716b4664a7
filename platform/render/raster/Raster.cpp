#include "platform/render/raster/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::raster {
namespace {

// Rows (or columns) whose pixel centres lie at or past `v`: ceil(v - 0.5), for the small clamped
// values used here (truncation rounds negatives up already).
int Edge(float v) {
    float t = v - 0.5f;
    int i = static_cast<int>(t);
    return i + (t > static_cast<float>(i));
}

// The x where an edge crosses a row's centre line, from the end point with the smaller y and the
// slope (dx/dy) computed from both in that order; a polygon or triangle sharing the edge gets the
// very same value.
float Slope(float px, float py, float qx, float qy) { return (qx - px) / (qy - py); }

std::uint32_t Quantise(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// A fill of pixels nothing reads again in this frame: written past the caches, so that the line is
// not first fetched from memory only to be overwritten whole.
void Stream(std::uint32_t* p, int n, std::uint32_t v) {
    int x = 0;
#ifdef __SSE2__
    for (; x < n && (reinterpret_cast<std::uintptr_t>(p + x) & 15) != 0; ++x) p[x] = v;
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; x + 4 <= n; x += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p + x), four);
#endif
    for (; x < n; ++x) p[x] = v;
}

}  // namespace

void RowStates::Resize(int rows) {
    const auto n = static_cast<std::size_t>(std::max(rows, 0));
    flat.resize(n);
    pending.resize(n);
    colour.resize(n);
}

void Band::Start(const Frame& frame, int y0, int y1) {
    f_ = frame;
    y0_ = std::clamp(y0, 0, frame.h);
    y1_ = std::clamp(y1, y0_, frame.h);
    const auto rows = static_cast<std::size_t>(y1_ - y0_);
    if (left_.size() < rows) {
        left_.resize(rows);
        right_.resize(rows);
    }
}

void Band::Forget() {
    RowStates& rs = *f_.rows;
    std::fill(rs.flat.begin() + y0_, rs.flat.begin() + y1_, std::uint8_t{0});
    std::fill(rs.pending.begin() + y0_, rs.pending.begin() + y1_, std::uint8_t{0});
}

void Band::Clear(Rgba c) {
    RowStates& rs = *f_.rows;
    std::fill(rs.flat.begin() + y0_, rs.flat.begin() + y1_, std::uint8_t{1});
    std::fill(rs.pending.begin() + y0_, rs.pending.begin() + y1_, std::uint8_t{1});
    std::fill(rs.colour.begin() + y0_, rs.colour.begin() + y1_, Opaque(c));
}

void Band::Materialise(int y, bool streamed) {
    RowStates& rs = *f_.rows;
    if (!rs.pending[y]) return;
    if (streamed)
        Stream(f_.Row(y), f_.w, rs.colour[y]);
    else
        std::fill(f_.Row(y), f_.Row(y) + f_.w, rs.colour[y]);
    rs.pending[y] = 0;
}

void Band::Unflat(int y) {
    Materialise(y, false);
    f_.rows->flat[y] = 0;
}

void Band::Finish(bool streamed) {
    for (int y = y0_; y < y1_; ++y) Materialise(y, streamed);
#ifdef __SSE2__
    if (streamed) _mm_sfence();  // the streamed rows are in memory before anything reads the frame
#endif
}

float Band::ClampX(float x) const { return std::clamp(x, -2.0f, static_cast<float>(f_.w) + 2.0f); }
float Band::ClampY(float y) const { return std::clamp(y, -2.0f, static_cast<float>(f_.h) + 2.0f); }

bool RowSpan(float top, float bottom, int h, int lo, int hi, int& y0, int& y1) {
    // A coordinate far off the frame is clamped to just past its border before turning to int.
    const float limit = static_cast<float>(h) + 2.0f;
    y0 = std::max(lo, Edge(std::clamp(top, -2.0f, limit)));
    y1 = std::min(hi, Edge(std::clamp(bottom, -2.0f, limit)));
    return y0 < y1;
}

bool Band::RowsOf(float top, float bottom, int& y0, int& y1) const {
    return RowSpan(top, bottom, f_.h, y0_, y1_, y0, y1);
}

void Band::Span(int y, int x0, int x1, Rgba c) {
    RowStates& rs = *f_.rows;
    std::uint32_t* row = f_.Row(y);
    const bool whole = x0 == 0 && x1 == f_.w;
    // A span over a row not yet written: the row's colour either side of it, written once.
    auto overPending = [&](std::uint32_t v) {
        const std::uint32_t under = rs.colour[y];
        std::fill(row, row + x0, under);
        std::fill(row + x0, row + x1, v);
        std::fill(row + x1, row + f_.w, under);
        rs.pending[y] = 0;
        rs.flat[y] = 0;
    };
    if (c.a == 255) {
        if (whole) {
            rs.flat[y] = 1;
            rs.pending[y] = 1;
            rs.colour[y] = Opaque(c);
            return;
        }
        if (rs.pending[y]) {
            overPending(Opaque(c));
            return;
        }
        Unflat(y);
        std::fill(row + x0, row + x1, Opaque(c));
        return;
    }
    std::uint32_t srb, sag;
    Lanes(c.r, c.g, c.b, c.a, srb, sag);
    std::uint32_t ia = 255u - c.a;
    if (rs.flat[y]) {
        std::uint32_t blended = Blend(rs.colour[y], srb, sag, ia);
        if (whole) {
            rs.colour[y] = blended;
            return;
        }
        if (rs.pending[y]) {
            overPending(blended);
            return;
        }
        Unflat(y);
        std::fill(row + x0, row + x1, blended);
        return;
    }
    int x = x0;
#ifdef __SSE2__
    // The sky's washes blend over the whole screen: four pixels at a time, each channel a 16-bit
    // lane, the same arithmetic as Blend.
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

void Band::FillRect(float x0, float y0, float x1, float y1, Rgba c) {
    if (c.a == 0) return;
    int ix0 = std::max(0, Edge(ClampX(x0))), ix1 = std::min(f_.w, Edge(ClampX(x1)));
    // A rectangle wholly off the left or right edge gives a span that ends before it starts.
    if (ix0 >= ix1) return;
    int iy0, iy1;
    if (!RowsOf(y0, y1, iy0, iy1)) return;
    for (int y = iy0; y < iy1; ++y) Span(y, ix0, ix1, c);
}

void Band::ConvexPolygon(const Point* p, std::size_t n, Rgba c) {
    if (n < 3 || c.a == 0) return;
    float minY = p[0].y, maxY = p[0].y, minX = p[0].x, maxX = p[0].x;
    for (std::size_t i = 1; i < n; ++i) {
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
    }
    if (!std::isfinite(minX + maxX + minY + maxY) || maxX < 0 || minX > static_cast<float>(f_.w)) return;
    int y0, y1;
    if (!RowsOf(minY, maxY, y0, y1)) return;
    float* left = left_.data() - y0_;
    float* right = right_.data() - y0_;
    std::fill(left + y0, left + y1, std::numeric_limits<float>::infinity());
    std::fill(right + y0, right + y1, -std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < n; ++i) {
        Point a = p[i], b = p[(i + 1) % n];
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
        int x0 = std::max(0, Edge(ClampX(left[y]))), x1 = std::min(f_.w, Edge(ClampX(right[y])));
        if (x0 < x1) Span(y, x0, x1, c);
    }
}

void Band::Triangle(Vertex a, Vertex b, Vertex c) {
    if (!std::isfinite(a.x + a.y + b.x + b.y + c.x + c.y)) return;
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    int y0, y1;
    if (!RowsOf(a.y, c.y, y0, y1)) return;
    if (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > static_cast<float>(f_.w)) return;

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
        int x0 = std::max(0, Edge(ClampX(xl))), x1 = std::min(f_.w, Edge(ClampX(xr)));
        if (x0 >= x1) continue;
        if (uniform) {
            Span(y, x0, x1, a.c);
            continue;
        }
        ShadedSpan(y, x0, x1, yc, base, dx, dy);
    }
}

void Band::ShadedSpan(int y, int x0, int x1, float yc, const float* base, const float* dx, const float* dy) {
    float xc = static_cast<float>(x0) + 0.5f;
    float v[4];
    for (int k = 0; k < 4; ++k) v[k] = base[k] + dx[k] * xc + dy[k] * yc;
    // A vertical gradient (the sky) changes along rows only: most spans are one colour.
    float n = static_cast<float>(x1 - x0);
    if (std::fabs(dx[0]) * n < 0.5f && std::fabs(dx[1]) * n < 0.5f && std::fabs(dx[2]) * n < 0.5f &&
        std::fabs(dx[3]) * n < 0.5f) {
        float mid = n * 0.5f;
        Rgba c{static_cast<std::uint8_t>(Quantise(v[0] + dx[0] * mid)),
               static_cast<std::uint8_t>(Quantise(v[1] + dx[1] * mid)),
               static_cast<std::uint8_t>(Quantise(v[2] + dx[2] * mid)),
               static_cast<std::uint8_t>(Quantise(v[3] + dx[3] * mid))};
        if (c.a) Span(y, x0, x1, c);
        return;
    }
    std::uint32_t* row = f_.Row(y);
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

void Band::Coverage(const std::uint8_t* mask, int mw, int mh, int left, int top, Rgba c) {
    int x0 = std::max(0, left), x1 = std::min(f_.w, left + mw);
    int y0 = std::max(y0_, top), y1 = std::min(y1_, top + mh);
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
        std::uint32_t* row = f_.Row(y);
        int x = x0;
#ifdef __SSE2__
        // Four pixels at a time, each channel a 16-bit lane: the same arithmetic as Blend, with the
        // alpha of each pixel's coverage (0 leaves the pixel, 255 gives the opaque colour).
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

void Band::BlendLayer(const Frame& layer, const CircleMask& mask) {
    const int w = f_.w, h = f_.h;
    const float cx = mask.centre.x * static_cast<float>(w), cy = mask.centre.y * static_cast<float>(h);
    const float unit = std::max(
        std::sqrt(std::max(cx, w - cx) * std::max(cx, w - cx) + std::max(cy, h - cy) * std::max(cy, h - cy)), 1.0f);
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
            Lanes((s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF, ia, srb, sag);
            dst[x] = Blend(dst[x], srb, sag, 255 - ia);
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
    RowStates& to = *f_.rows;
    const RowStates& from = *layer.rows;
    for (int y = y0_; y < y1_; ++y) {
        // Rows are top-down here; the mask's centre is measured from the bottom.
        const float dy = (static_cast<float>(h - 1 - y) + 0.5f - cy) / unit;
        int o0 = 0, o1 = 0;
        const bool crossed = span(outAt, dy, o0, o1);
        if (crossed) {
            o0 = std::clamp(o0, 0, w);
            o1 = std::clamp(o1, 0, w);
        }
        // The picture inside the circle, and the circle misses the row: it shows none of the layer.
        if (insideShows && (!crossed || o0 >= o1)) continue;
        if (!crossed || (!insideShows && o0 >= o1)) {
            // Wholly outside the circle, and the outside shows: the layer's row replaces the row.
            if (from.pending[y]) {
                to.flat[y] = from.flat[y];
                to.pending[y] = 1;
                to.colour[y] = from.colour[y];
                continue;
            }
            to.pending[y] = 0;
            to.flat[y] = 0;
            std::copy(layer.Row(y), layer.Row(y) + w, f_.Row(y));
            continue;
        }
        Unflat(y);
        if (from.pending[y]) std::fill(layer.Row(y), layer.Row(y) + w, from.colour[y]);
        layer.rows->pending[y] = 0;
        std::uint32_t* dst = f_.Row(y);
        const std::uint32_t* src = layer.Row(y);
        whole(dst, src, 0, o0, !insideShows);
        whole(dst, src, o1, w, !insideShows);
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

}  // namespace eng::raster
