#pragma once
// Orthographic cameras. A camera that is on (its object shown) draws the world objects of its
// layers and the canvases bound to it; cameras that are on draw in depth order, lowest first.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace eng {

// A circle that limits where a camera's picture shows, for wipes between two cameras. Sizes are
// fractions of the distance from the screen's centre to its corner.
struct CircleMask {
    bool on = false;
    Vec2 centre{0.5f, 0.5f};  // fractions of the screen's width and height
    float radius = 1;         // where the picture has faded out completely (inside) or in (outside)
    float softness = 0.1f;    // width of the soft edge, inside the radius
    bool showInside = true;   // the picture shows inside the circle, or outside it
    // How much of the picture shows at `distance` (same units as radius): 0 to 1.
    float Coverage(float distance) const;
};

class Camera : public Component {
public:
    float orthographicSize = 100;  // half the view's height, world units
    Color clearColor{0, 0, 0, 1};
    bool clears = true;  // fills the screen with clearColor before drawing
    int depth = 0;
    std::uint32_t cullingMask = ~0u;  // bit n draws objects of layer n
    // While on, the camera is drawn after the unmasked ones, through the circle.
    CircleMask mask;

    bool IsOn() const { return Object().ActiveInHierarchy(); }
    Vec2 ViewSize() const;  // world units, for the current screen size
    // A screen pixel (origin bottom left, y up) to the world plane at depth 0.
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    float PixelsPerUnit() const;

    void OnAttached() override;
    void OnDestroyed() override;
};

}  // namespace eng
