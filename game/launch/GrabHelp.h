#pragma once
// Help with the first grab: while the mouse rests in the pouch a press anywhere near it grabs it
// (a trigger circle around it passes the press on), a press that misses shows a short pulse around
// the mouse, and a new installation's first screen shows a hand pulling the mouse back until the
// player's first drag (for this session only: it saves nothing).
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class Launch;

// On the grab circle's object: a press there is a press on the mouse.
class GrabZone : public eng::Behaviour {
public:
    Launch* launch = nullptr;
    void PointerPressed() override;
    void PointerReleased() override;
};

class GrabHelp : public eng::Behaviour {
public:
    Launch* launch = nullptr;
    eng::SceneObject* zone = nullptr;  // carries the grab circle
    eng::ShapeRenderer* pulse = nullptr;
    eng::ShapeRenderer* hand = nullptr;
    eng::SceneObject* handLabel = nullptr;  // words beside the hand, shown with it
    float pulseSeconds = 0.45f;
    eng::Vec2 handPull{-12, -36};
    float handCycle = 1.8f;

    void FrameStep() override;

    bool Waiting() const;

private:
    bool MissedPress() const;
    void AnimatePulse(float dt);
    void AnimateHand(float dt);
    float pulseLeft_ = 0;
    float handClock_ = 0;
    bool dragged_ = false;
};
