#pragma once
// Orthographic cameras. A camera that is on (its object shown) draws the world objects of its
// layers and the canvases bound to it; cameras that are on draw in depth order, lowest first.
#include <cstdint>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace eng {

class Camera : public Component {
public:
    float orthographicSize = 100;  // half the view's height, world units
    Color clearColor{0, 0, 0, 1};
    bool clears = true;           // fills the screen with clearColor before drawing
    int depth = 0;
    std::uint32_t cullingMask = ~0u;  // bit n draws objects of layer n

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
