#include "game/launch/GrabHelp.h"

#include <cmath>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"

void GrabZone::PointerPressed() {
    if (launch) launch->PointerPressed();
}

void GrabZone::PointerReleased() {
    if (launch) launch->PointerReleased();
}

bool GrabHelp::Waiting() const {
    return launch && launch->notLaunched && !launch->startedLaunch && launch->MainCam &&
           launch->MainCam->ActiveInHierarchy();
}

void GrabHelp::FrameStep() {
    if (!launch) return;
    const bool waiting = Waiting();
    const eng::Vec3 at = launch->GetTransform().Position();
    // The circle rides with the resting mouse and is gone once it is on its way. It stays through
    // a drag that began on it: the press's release is delivered to it.
    if (zone) {
        bool show = waiting;
        if (show && !launch->isPressed) zone->transform().SetPosition({at.x, at.y, 0});
        if (zone->ActiveSelf() != show) zone->SetActive(show);
    }
    if (launch->isPressed) dragged_ = true;
    if (waiting && MissedPress()) pulseLeft_ = pulseSeconds;
    if (!waiting) pulseLeft_ = 0;
    const float dt = GetScene().DeltaTime();
    if (pulse) {
        pulse->Object().transform().SetPosition({at.x, at.y, -0.5f});
        AnimatePulse(dt);
    }
    if (hand) {
        bool show = waiting && !dragged_ && GameManager::firstGame;
        if (hand->Object().ActiveSelf() != show) hand->Object().SetActive(show);
        if (show) AnimateHand(dt);
        if (handLabel) {
            if (handLabel->ActiveSelf() != show) handLabel->SetActive(show);
            handLabel->transform().SetPosition({at.x, at.y + 16, -0.6f});
        }
    }
}

// A press this frame that went neither to a UI element nor to the mouse.
bool GrabHelp::MissedPress() const {
    if (launch->isPressed) return false;
    eng::Scene& scene = GetScene();
    const eng::InputState& in = scene.Input();
    auto missed = [&](eng::Vec2 p) { return scene.UiAt(p) == nullptr; };
    if (in.pointerWentDown && missed(in.pointer)) return true;
    for (const eng::Touch& t : in.touches)
        if (t.wentDown && missed(t.position)) return true;
    return false;
}

void GrabHelp::AnimatePulse(float dt) {
    pulseLeft_ = std::max(0.0f, pulseLeft_ - dt);
    bool show = pulseLeft_ > 0;
    if (pulse->Object().ActiveSelf() != show) pulse->Object().SetActive(show);
    if (!show) return;
    // Grows from the grab circle's size outward while it fades.
    float t = 1.0f - pulseLeft_ / pulseSeconds;
    float s = 0.8f + 0.5f * t;
    pulse->Object().transform().SetLocalScale({s, s, 1});
    pulse->tint = {1, 1, 1, 1.0f - t};
}

void GrabHelp::AnimateHand(float dt) {
    handClock_ = std::fmod(handClock_ + dt, handCycle);
    // Out over the first 60 % of the cycle (eased), a short hold, then a quick return.
    float u = handClock_ / handCycle;
    float pull = u < 0.6f ? 0.5f - 0.5f * std::cos(u / 0.6f * 3.14159265f) : (u < 0.8f ? 1.0f : (1.0f - u) / 0.2f);
    eng::Vec3 at = launch->GetTransform().Position();
    hand->Object().transform().SetPosition({at.x + handPull.x * pull, at.y + handPull.y * pull, -0.6f});
    hand->tint = {1, 1, 1, u < 0.85f ? 1.0f : (1.0f - u) / 0.15f};
}
