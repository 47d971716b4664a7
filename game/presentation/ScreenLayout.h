#pragma once
// Lays the game's screens out for the window's shape. Every screen's builder hands over a layout:
// a function that places that screen's elements on its canvas for the canvas's size. The layouts
// run when the scene starts and whenever the window changes size (while paused too).
//
// In a window wider than tall every canvas of the game scales by its width and height alike (the
// main UI's CanvasHelper switches its own mode the same way), so that a 1136 x 640 window is
// 1136 x 640 reference units and texts keep their size; in portrait they expand, so that the
// 640 x 1136 reference area always shows. Every canvas also gets the screen's text floor.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

struct ScreenShape {
    eng::Vec2 pixels;        // the window
    bool landscape = false;  // wider than tall
    float textFloorPx = 0;   // the least height any text is drawn at
};

class ScreenLayout : public eng::Behaviour {
public:
    ScreenLayout() { runsWhilePaused = true; }

    // Places one canvas's elements; `size` is the canvas's size in reference units.
    using Layout = std::function<void(const ScreenShape& shape, eng::Vec2 size)>;
    struct Entry {
        eng::Canvas* canvas;
        Layout layout;
        float minHeight;  // reference units the layout needs at least, 0 for none
    };
    std::vector<Entry> layouts;

    // The scene's one layout keeper, made on first use.
    static ScreenLayout& Of(eng::Scene& scene);
    // Adds a layout and runs it once at once (so that a built screen is laid out from the start).
    // A screen that needs `minHeight` reference units is scaled down on a window too short for it
    // (a very wide one), its texts kept at the floor.
    void Add(eng::Canvas& canvas, Layout layout, float minHeight = 0);

    static ScreenShape ShapeOf(const eng::Scene& scene);
    // Sets every canvas's scaling and text floor for the window, then runs every layout.
    void Apply();

    void Started() override;
    void FrameStep() override;

private:
    eng::Vec2 applied_{-1, -1};
};
