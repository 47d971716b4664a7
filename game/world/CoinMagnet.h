#pragma once
// Runs the coin magnet of the coins within its reach, once a frame. Each coin's frame step is its
// own pull toward the mouse (CollectMoney); thousands of coins lie out of reach of any magnet, so
// instead of visiting every coin every frame, the physics world's trigger grid is asked which
// coins lie near the mouse, and only their pull is run, in the order the coins were made.
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class CoinMagnet : public eng::Behaviour {
public:
    CoinMagnet() { SkipHooks(kNoPhysicsStep | kNoLateFrameStep); }
    ENG_CLONEABLE(CoinMagnet)

    Launch* launch = nullptr;  // the mouse's controller, set in the scene

    void FrameStep() override;

private:
    std::vector<eng::Collider*> near_;
};
