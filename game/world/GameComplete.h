#pragma once
// Mars, the final goal: the mouse flying into it wins the game.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class GameComplete : public eng::Behaviour {
public:
    Launch* mouseLaunch = nullptr;
    void TriggerEntered(eng::Collider& other) override;
};
