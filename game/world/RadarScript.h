#pragma once
// The radar: travels with the mouse, never lower than the flight camera's lowest height, and points
// from the mouse to Mars with the distance left to its surface.
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class RadarScript : public eng::Behaviour {
public:
    eng::Transform* player = nullptr;
    // The arrow's art and its distance label (children of the radar object), and what it points at.
    eng::Transform* arrow = nullptr;
    eng::TextMesh* distanceText = nullptr;
    eng::Transform* target = nullptr;
    // The distance shown is from the mouse's shape (a box; without one, his pivot) to the surface
    // of the target, a circle of this radius: 0 ft as he touches it.
    eng::Collider* playerShape = nullptr;
    float targetRadius = 0;

    // The gap between `shape` (a box on its object) and a circle at `centre`; 0 when they meet.
    static float GapToCircle(const eng::Collider* shape, eng::Vec2 pivot, eng::Vec2 centre, float radius);
    // Half the box round the mouse on whose edge the arrow rides (world units): inside the flight
    // camera's view (about 113 x 200 in portrait) with room for the label, and below the flight
    // figures across the top of the screen (the mouse flies about 95 units below the view's top
    // edge, and the figures cover the top 28).
    eng::Vec2 edge{42, 56};

    void LateFrameStep() override;
};
