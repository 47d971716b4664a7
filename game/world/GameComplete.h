#pragma once
// Mars, the final goal: the mouse flying into it wins the game.
#include "platform/Physics.h"
#include "platform/Scene.h"

class Launch;

class GameComplete : public eng::Behaviour {
public:
    Launch* mouseLaunch = nullptr;
    void TriggerEntered(eng::Collider& other) override;
};
