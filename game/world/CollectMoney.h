#pragma once
// A coin or a money bag: touched, it adds its value to the round's cash and counts as a coin; a
// magnet on the mouse pulls it in from close by.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class CollectMoney : public eng::Behaviour {
public:
    // The frame loop never visits a coin: its frame step (the magnet) is run by CoinMagnet for the
    // coins within the magnet's reach, and a pickup only waits for its trigger.
    CollectMoney() { SkipHooks(kNoPhysicsStep | kNoFrameStep | kNoLateFrameStep); }
    ENG_CLONEABLE(CollectMoney)

    double value = 1;
    eng::SceneObject* collectingEffect = nullptr;  // the value-label template
    eng::SceneObject* Mouse = nullptr;
    Launch* MouseLaunch = nullptr;

    void Started() override;
    void FrameStep() override;
    void TriggerEntered(eng::Collider& other) override;
};
