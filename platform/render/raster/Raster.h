#pragma once
// The engine's scanline rasteriser: fills polygons, triangles, rectangles and text masks into a
// 32-bit frame (red in bits 16-23, green 8-15, blue 0-7), one band of rows at a time.
//
// Pixels are sampled at their centres. A shape covers the pixels whose centre lies inside it, rows
// and spans half-open ([top, bottom), [left, right)), and an edge's x at a row is computed from its
// two end points only: two triangles sharing an edge therefore split its pixels exactly, with no gap
// and no pixel drawn twice (so a see-through fan is even).
//
// Every pixel's value depends only on the shapes drawn over it, in order, never on its neighbours:
// a band draws exactly the pixels the whole frame would give its rows. That is what lets bands be
// drawn side by side on several threads with the very same result.
#include <cstdint>
#include <vector>

#include "platform/render/Camera.h"

namespace eng::raster {

// What is known of each row of one frame: rows that hold one colour all along (after a clear, and
// after full-width washes over it) are "flat". A see-through span over such a row is blended once
// and filled, not pixel by pixel, with the very same result; the sky's washes cover the whole
// screen this way at the cost of a fill. A flat row is not even written until something else lands
// on it ("pending"): the clear and the washes over it then cost one fill of the row between them.
struct RowStates {
    std::vector<std::uint8_t> flat, pending;
    std::vector<std::uint32_t> colour;
    void Resize(int rows);
};

// A frame of pixels and the state of its rows.
struct Frame {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int w = 0, h = 0;
    RowStates* rows = nullptr;
    std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A colour in 8-bit channels, alpha 255 opaque.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A point in pixels of the frame, x to the right and y down from its top left corner.
struct Point {
    float x, y;
};

struct Vertex {
    float x, y;
    Rgba c;
};

// The rows of a frame `h` rows tall whose pixel centres lie between `top` and `bottom`, within
// [lo, hi): [y0, y1). False when there are none. Shapes and the bands they are filed under agree on
// this, to the last row.
bool RowSpan(float top, float bottom, int h, int lo, int hi, int& y0, int& y1);

// Draws into the rows [y0, y1) of a frame; nothing outside them is read or written.
class Band {
public:
    void Start(const Frame& frame, int y0, int y1);
    const Frame& Target() const { return f_; }
    // Another frame, the same rows (a masked camera's layer and back).
    void Retarget(const Frame& frame) { f_ = frame; }

    // Nothing is known of the rows yet (a new frame, or a frame written from outside).
    void Forget();
    void Clear(Rgba c);
    // Every row holds its pixels. `streamed`: nothing reads them again in this frame, so they are
    // written past the caches.
    void Finish(bool streamed);

    void FillRect(float x0, float y0, float x1, float y1, Rgba c);
    void ConvexPolygon(const Point* p, std::size_t n, Rgba c);
    void Triangle(Vertex a, Vertex b, Vertex c);
    // Text: a coverage mask (one byte a pixel, `mw` wide) tinted with one colour, its top left at
    // the pixel (left, top).
    void Coverage(const std::uint8_t* mask, int mw, int mh, int left, int top, Rgba c);
    // Lays `layer` (the same size as the target) over the target through the circle of `mask`.
    void BlendLayer(const Frame& layer, const CircleMask& mask);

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
    static std::uint32_t Opaque(Rgba c) {
        return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }

private:
    void Span(int y, int x0, int x1, Rgba c);
    void ShadedSpan(int y, int x0, int x1, float yc, const float* base, const float* dx, const float* dy);
    void Materialise(int y, bool streamed);
    // The row is about to be written pixel by pixel.
    void Unflat(int y);
    // Rows [y0, y1) of the band's intersection with the frame, for a shape whose pixel rows run
    // from `top` to `bottom` (unclamped, possibly not finite). False when none.
    bool RowsOf(float top, float bottom, int& y0, int& y1) const;
    float ClampX(float x) const;
    float ClampY(float y) const;

    Frame f_;
    int y0_ = 0, y1_ = 0;
    // Per-row span limits while a polygon is filled, indexed from the band's first row.
    std::vector<float> left_, right_;
};

}  // namespace eng::raster
