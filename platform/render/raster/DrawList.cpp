/*
 * Turns drawing calls into a command list and replays it by bands. Begin empties the lists for a
 * frame; each drawing call then stores its shape in the array for its kind and files the command's
 * index in the bins of the bands it touches; Draw comes last. Indices only grow, so a bin keeps
 * painting order without sorting. While drawing, the command and shape arrays are only read, and
 * each band writes its own rows through its own raster::Band, so the bands need no locks between
 * them.
 */
#include "platform/render/raster/DrawList.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/render/raster/BandWorkers.h"

namespace eng {

void DrawList::Begin(int w, int h, int bandRows) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    bandRows_ = std::max(bandRows, 1);
    usesLayer_ = false;
    commands_.clear();
    points_.clear();
    vertices_.clear();
    texts_.clear();
    masks_.clear();
    // Rounded up so a short last band gets its rows: 1000 rows in bands of 64 give 1063 / 64 = 16
    // bands. An empty frame still has one.
    const int bands = std::max(1, (h_ + bandRows_ - 1) / bandRows_);
    if (static_cast<int>(bins_.size()) != bands) bins_.resize(static_cast<std::size_t>(bands));
    for (auto& bin : bins_) bin.clear();
    // Only grows, unlike bins_, whose size is what Bands() reports and so must match exactly.
    if (static_cast<int>(bands_.size()) < bands) bands_.resize(static_cast<std::size_t>(bands));
}

// Uses the same rounding as the rasteriser, so binning and drawing agree on a shape's rows. Pixel
// centres decide: 10.5 to 20.4 gives rows 10 to 19.
bool DrawList::Rows(float top, float bottom, int& y0, int& y1) const {
    return raster::RowSpan(top, bottom, h_, 0, h_, y0, y1);
}

// Expects a non-empty range inside the frame. y1 is exclusive, hence the minus one: with bands of
// 64, rows [60, 130) go to bands 0 to 2, while [60, 128) stops at band 1.
void DrawList::Add(Command c, int y0, int y1) {
    const auto index = static_cast<std::uint32_t>(commands_.size());
    commands_.push_back(c);
    const int last = (y1 - 1) / bandRows_;
    for (int b = y0 / bandRows_; b <= last; ++b) bins_[static_cast<std::size_t>(b)].push_back(index);
}

// For commands that change a band's whole state: every band replays alone, so one that missed a
// layer switch would draw into the wrong frame.
void DrawList::AddEverywhere(Command c) {
    const auto index = static_cast<std::uint32_t>(commands_.size());
    commands_.push_back(c);
    for (auto& bin : bins_) bin.push_back(index);
}

void DrawList::Clear(raster::Rgba c) { AddEverywhere({Kind::Clear, c, 0, 0}); }

void DrawList::FillRect(float x0, float y0, float x1, float y1, raster::Rgba c) {
    int r0, r1;
    if (c.a == 0 || !Rows(y0, y1, r0, r1)) return;
    const auto first = static_cast<std::uint32_t>(points_.size());
    points_.push_back({x0, y0});
    points_.push_back({x1, y1});
    Add({Kind::Rect, c, first, 2}, r0, r1);
}

void DrawList::ConvexPolygon(const raster::Point* p, std::size_t n, raster::Rgba c) {
    if (n < 3 || c.a == 0) return;
    float minY = p[0].y, maxY = p[0].y;
    for (std::size_t i = 1; i < n; ++i) {
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    int r0, r1;
    // A corner that is not a number leaves the polygon undrawn (the rasteriser refuses it too).
    if (!std::isfinite(minY + maxY) || !Rows(minY, maxY, r0, r1)) return;
    const auto first = static_cast<std::uint32_t>(points_.size());
    // Copied, so the caller may reuse its array at once.
    points_.insert(points_.end(), p, p + n);
    Add({Kind::Polygon, c, first, static_cast<std::uint32_t>(n)}, r0, r1);
}

void DrawList::Triangle(const raster::Vertex& a, const raster::Vertex& b, const raster::Vertex& c) {
    const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    int r0, r1;
    if (!std::isfinite(top + bottom) || !Rows(top, bottom, r0, r1)) return;
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    Add({Kind::Triangle, a.c, first, 3}, r0, r1);
}

void DrawList::Coverage(const std::uint8_t* mask, int mw, int mh, int left, int top, raster::Rgba c) {
    // Whole pixels need no rounding: a 20-row mask at top -5 covers rows [0, 15).
    const int r0 = std::max(0, top), r1 = std::min(h_, top + mh);
    if (r0 >= r1 || left >= w_ || left + mw <= 0) return;
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back({mask, mw, mh, left, top});
    Add({Kind::Text, c, index, 1}, r0, r1);
}

void DrawList::BeginLayer() {
    usesLayer_ = true;
    AddEverywhere({Kind::BeginLayer, {0, 0, 0, 255}, 0, 0});
}

void DrawList::EndLayer(const CircleMask& mask) {
    const auto index = static_cast<std::uint32_t>(masks_.size());
    masks_.push_back(mask);
    AddEverywhere({Kind::EndLayer, {0, 0, 0, 0}, index, 1});
}

void DrawList::DrawBand(int band, const raster::Frame& screen, const raster::Frame& layer) {
    raster::Band& r = bands_[static_cast<std::size_t>(band)];
    r.Start(screen, band * bandRows_, (band + 1) * bandRows_);
    // Row states left from the previous frame would otherwise pass for this one's colours.
    r.Forget();
    for (std::uint32_t index : bins_[static_cast<std::size_t>(band)]) {
        const Command& c = commands_[index];
        switch (c.kind) {
            case Kind::Clear: r.Clear(c.color); break;
            case Kind::Rect: {
                const raster::Point* p = &points_[c.first];
                r.FillRect(p[0].x, p[0].y, p[1].x, p[1].y, c.color);
                break;
            }
            case Kind::Polygon: r.ConvexPolygon(&points_[c.first], c.count, c.color); break;
            case Kind::Triangle: r.Triangle(vertices_[c.first], vertices_[c.first + 1], vertices_[c.first + 2]); break;
            case Kind::Text: {
                const TextDraw& t = texts_[c.first];
                r.Coverage(t.mask, t.w, t.h, t.left, t.top, c.color);
                break;
            }
            case Kind::BeginLayer:
                r.Retarget(layer);
                r.Clear(c.color);  // the layer starts black
                break;
            case Kind::EndLayer:
                r.Retarget(screen);
                r.BlendLayer(layer, masks_[c.first]);
                break;
        }
    }
    // Rows still held as one pending colour reach memory only here.
    r.Finish(true);
}

double DrawList::Draw(const raster::Frame& screen, const raster::Frame& layer, BandWorkers* workers) {
    using Clock = std::chrono::steady_clock;
    // Atomic because bands may finish on several threads at once; relaxed is enough, as the sum is
    // read only after every band has returned.
    std::atomic<Clock::rep> work{0};
    auto band = [&](int b) {
        const auto start = Clock::now();
        DrawBand(b, screen, layer);
        work.fetch_add((Clock::now() - start).count(), std::memory_order_relaxed);
    };
    if (workers) {
        workers->Run(Bands(), band);
    } else {
        for (int b = 0; b < Bands(); ++b) band(b);
    }
    return std::chrono::duration<double, std::milli>(Clock::duration(work.load())).count();
}

}  // namespace eng
