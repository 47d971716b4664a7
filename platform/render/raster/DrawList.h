#pragma once
// A frame's drawing, in pixels, written down while the scene is walked and drawn afterwards, band
// by band: each band of rows takes only the shapes that reach it, in the order they were given, so
// bands can be drawn on several threads at once and still give exactly the pixels of one pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/raster/Raster.h"

namespace eng {

class BandWorkers;

class DrawList {
public:
    // A new frame `w` x `h` pixels, cut into bands of `bandRows` rows.
    void Begin(int w, int h, int bandRows);

    void Clear(raster::Rgba c);
    void FillRect(float x0, float y0, float x1, float y1, raster::Rgba c);
    void ConvexPolygon(const raster::Point* p, std::size_t n, raster::Rgba c);
    void Triangle(const raster::Vertex& a, const raster::Vertex& b, const raster::Vertex& c);
    // The mask must stay as it is until the frame has been drawn.
    void Coverage(const std::uint8_t* mask, int mw, int mh, int left, int top, raster::Rgba c);
    // What follows goes into the layer (starting black), until EndLayer lays it over the frame
    // through the circle of `mask`.
    void BeginLayer();
    void EndLayer(const CircleMask& mask);
    bool UsesLayer() const { return usesLayer_; }

    // Draws it all into `screen` (and `layer`, if used: the same size), on `workers` if given.
    // Returns the work it took, in milliseconds: the bands' times added up, whichever threads drew them.
    double Draw(const raster::Frame& screen, const raster::Frame& layer, BandWorkers* workers);

    int Bands() const { return static_cast<int>(bins_.size()); }

private:
    enum class Kind : std::uint8_t { Clear, Rect, Polygon, Triangle, Text, BeginLayer, EndLayer };
    struct Command {
        Kind kind;
        raster::Rgba color;
        std::uint32_t first, count;  // in points_, vertices_, texts_ or masks_
    };
    struct TextDraw {
        const std::uint8_t* mask;
        int w, h, left, top;
    };
    // Files the command under every band its rows [y0, y1) reach.
    void Add(Command c, int y0, int y1);
    void AddEverywhere(Command c);
    // Rows [y0, y1) of the frame that pixel rows from `top` to `bottom` may cover; false when none.
    bool Rows(float top, float bottom, int& y0, int& y1) const;
    void DrawBand(int band, const raster::Frame& screen, const raster::Frame& layer);

    int w_ = 0, h_ = 0, bandRows_ = 1;
    bool usesLayer_ = false;
    std::vector<Command> commands_;
    std::vector<raster::Point> points_;  // polygons' corners; a rectangle's two corners
    std::vector<raster::Vertex> vertices_;
    std::vector<TextDraw> texts_;
    std::vector<CircleMask> masks_;
    std::vector<std::vector<std::uint32_t>> bins_;  // per band, the commands that reach it
    std::vector<raster::Band> bands_;
};

}  // namespace eng
