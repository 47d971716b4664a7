#pragma once
// The radar: travels with the mouse, never lower than the flight camera's lowest height, and points
// from the mouse to Mars with the distance left to its surface. In flight it also spots what lies ahead beyond the
// view: the nearest coins, pads and the spaceman within its range in the mouse's direction of
// travel show as pips on the same ring as the arrow, each toward its item, larger the nearer it is.
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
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

    // --- spotting --------------------------------------------------------------------------------------
    eng::Camera* camera = nullptr;   // the flight view: what is in it needs no pip
    eng::RigidBody* body = nullptr;  // the mouse's, whose velocity says which way is ahead
    float spotRange = 0;             // world units from the mouse, set in the scene (0: no spotting)
    // The pips (children of the radar object, a disc of radius 1 each), as many as may show at once.
    std::vector<eng::ShapeRenderer*> pips;
    float nearPip = 1, farPip = 1;  // a pip's radius for an item at the mouse and at the range (scene)

    enum class Kind { Coin, Platform, Spaceman };
    struct Spot {
        eng::Vec2 position;  // the item's, world units
        Kind kind = Kind::Coin;
    };
    // What the pips show this frame, nearest first.
    const std::vector<Spot>& Spotted() const { return spotted_; }

    void LateFrameStep() override;

private:
    void PointAtTarget(eng::Vec3 p, eng::Vec3 centre);
    void SpotAhead(eng::Vec3 p, eng::Vec3 centre);
    // Where a ray from the mouse toward `to` leaves the edge box, in the radar's local units.
    eng::Vec2 OnEdge(eng::Vec3 p, eng::Vec3 centre, eng::Vec2 to) const;
    std::vector<Spot> spotted_;
    std::vector<eng::Collider*> near_;
};
