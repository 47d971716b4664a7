#pragma once
// The Moon: a milestone on the way up. Every entry of the mouse reports the achievement and shows
// "Reached The Moon" on the milestone banner; the flight goes on.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;
class MilestoneBanner;

class MoonReached : public eng::Behaviour {
public:
    Launch* mouseLaunch = nullptr;
    MilestoneBanner* banner = nullptr;
    void TriggerEntered(eng::Collider& other) override;
};
