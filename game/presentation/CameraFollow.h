#pragma once
// Keeps the main camera on the mouse during a flight, never below the camera's floor.
#include "platform/scene/Scene.h"

class Launch;

// Where the flight camera waits before a launch, over the slingshot with the ground at the bottom,
// and the lowest it ever goes.
inline constexpr eng::Vec3 kCameraHome{0, 75, -2};
inline constexpr float kCameraFloor = 75;

class CameraFollow : public eng::Behaviour {
public:
    // The camera's place for a mouse at `mouse`: offset from it, never below the floor. Also used by
    // the controller when it wraps the world.
    eng::Vec3 PlaceFor(eng::Vec3 mouse) const;

    eng::SceneObject* player = nullptr;  // the mouse
    eng::Vec3 offset;

    void Started() override;
    void FrameStep() override;

private:
    Launch* launch_ = nullptr;
};
