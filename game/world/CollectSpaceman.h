#pragma once
// The lost spaceman: one per sky, worth a lot, and never pulled by the magnet.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class CollectSpaceman : public eng::Behaviour {
public:
    CollectSpaceman() { SkipHooks(kNoPhysicsStep | kNoFrameStep | kNoLateFrameStep); }  // waits for its trigger
    ENG_CLONEABLE(CollectSpaceman)

    double value = 100;
    eng::SceneObject* collectingEffect = nullptr;  // the value-label template
    eng::SceneObject* Mouse = nullptr;
    Launch* MouseLaunch = nullptr;

    void Started() override;
    void TriggerEntered(eng::Collider& other) override;
};
