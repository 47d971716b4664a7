#pragma once
// The Moon: a milestone on the way up. Every entry of the mouse reports the achievement; the flight
// goes on.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class MoonReached : public eng::Behaviour {
public:
    Launch* mouseLaunch = nullptr;
    void TriggerEntered(eng::Collider& other) override;
};
