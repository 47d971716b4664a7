#pragma once
// The picture of the flight on the flight report: height over time, a mark at each platform bounce,
// the coin pickups shaded under the curve, and the apex labelled in ft. The recorder samples the
// flight as it happens; the plot draws what it kept, scaled to its box.
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Launch;

class FlightPlot : public eng::Graphic {
public:
    // Time in seconds of flight, height in ft.
    std::vector<eng::Vec2> points;
    std::vector<eng::Vec2> bounces;
    std::vector<eng::Vec2> pickups;

    void Clear();
    // The highest point kept (0, 0 for an empty plot).
    eng::Vec2 Apex() const;
    void DrawUi(eng::DrawContext& ctx, const eng::Rect& pixels) const override;
};

// On the mouse: runs after the controller's frame step, when the flight clock and the round's cash
// for this frame are known.
class FlightRecorder : public eng::Behaviour {
public:
    Launch* launch = nullptr;
    FlightPlot* plot = nullptr;
    float sampleSeconds = 0.1f;   // flight time between two points, doubled whenever the plot fills
    std::size_t maxPoints = 400;  // enough for a smooth curve at any box width, cheap to draw

    void LateFrameStep() override;

private:
    void Add(eng::Vec2 point);
    bool flying_ = false;
    float interval_ = 0.1f;
    float nextSample_ = 0;
    double platformsHit_ = 0;
    double cash_ = 0;
};
