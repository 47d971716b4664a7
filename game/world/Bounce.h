#pragma once
// A bounce pad: a falling mouse that lands on it is thrown back up, earns the pad's value and gets
// some fuel back (with the platform fuel upgrade). The pad is used up by the bounce.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class Bounce : public eng::Behaviour {
public:
    Bounce() { SkipHooks(kNoPhysicsStep | kNoFrameStep | kNoLateFrameStep); }  // waits for its trigger
    ENG_CLONEABLE(Bounce)

    Launch* mouse = nullptr;
    eng::RigidBody* mouseRB = nullptr;
    float forceValue = 1000;  // the upward impulse, mass x units/s
    double value = 1;
    eng::SceneObject* collectingEffect = nullptr;  // the value-label template

    void Started() override;
    void TriggerEntered(eng::Collider& other) override;
};
