#pragma once
// Keeps the main camera on the mouse during a flight, never below the camera's floor.
#include "platform/Scene.h"

class Launch;

class CameraFollow : public eng::Behaviour {
public:
    eng::SceneObject* player = nullptr;  // the mouse
    eng::Vec3 offset;

    void Started() override;
    void FrameStep() override;

private:
    Launch* launch_ = nullptr;
};
