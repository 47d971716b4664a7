// Flight: the tank, and the physics step of the launched mouse: steering with the two rocket packs
// (a finger, the pointer, the arrow keys or a gamepad), the fuel burn, the nose-down turn of a falling mouse,
// the flame and the speed cap; the touches and the pointer's release feed the swipe detector.
#include <algorithm>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"

namespace {
// Below this height the mouse is on the ground (its pivot rests lower in any pose).
constexpr float kGroundHeight = 4;
// Degrees per second: the nose-down turn of a falling mouse and the lean of a pushing pack.
constexpr float kNoseDownRate = 100;
constexpr float kLeanRate = 150;
// A pack leans the mouse toward its side up to this angle, and a falling mouse turns nose-down
// until this angle.
constexpr float kLeanLimit = 40;
constexpr float kNoseDownLimit = 140;
// Horizontal speed cap, units per second; the vertical speed is not capped.
constexpr float kMaxSideSpeed = 400;
}  // namespace

void Launch::SetFuel() {
    float full = baseFuel + static_cast<float>(GameManager::fuelPack);
    if (fuelBar) {
        fuelBar->SetMax(full);
        fuelBar->SetValue(full);
    }
    currentfuel = full;
}

bool Launch::GliderOut() const { return glider && glider->ActiveSelf(); }

bool Launch::InFlightBranch() const { return GetTransform().LocalPosition().y > kGroundHeight && !notLaunched; }

void Launch::KeyboardThrust(float angle, bool& thrust) {
    const eng::InputState& input = GetScene().Input();
    const int pad = PadSteer();
    const bool left = input.KeyHeld(eng::Key::Left) || pad < 0, right = input.KeyHeld(eng::Key::Right) || pad > 0;
    // Each arrow holds its half of the screen; both together hold neither, as no one finger can.
    if (left == right) return;
    SideThrust(left ? 0.0f : static_cast<float>(GetScene().ScreenWidth()), angle, thrust);
}

void Launch::KeyboardSwipes() {
    const eng::InputState& input = GetScene().Input();
    if (input.KeyWentDown(eng::Key::Up) || PadGlide()) OnSwipeUp();
    if (input.KeyWentDown(eng::Key::Down) || PadBoost()) OnSwipeDown();
}

void Launch::SideThrust(float x, float angle, bool& thrust) {
    const float dt = GetScene().DeltaTime();
    const int half = GetScene().ScreenWidth() / 2;
    const bool gliderOut = GliderOut();
    if (x < half && (currentfuel > 0 || gliderOut)) {
        rb->AddForce({-speedLeftRight, 0});
        if (angle < kLeanLimit) GetTransform().Rotate(kLeanRate * dt);
        if (!gliderOut) {
            if (mainRocket) mainRocket->SetActive(true);
            currentfuel -= BaseFuelReduction * static_cast<float>(GameManager::leftRocketPackReduction);
            thrust = true;
        }
    } else if (x > half && (currentfuel > 0 || gliderOut)) {
        rb->AddForce({speedLeftRight, 0});
        if (angle > -kLeanLimit) GetTransform().Rotate(-kLeanRate * dt);
        if (!gliderOut) {
            if (mainRocket) mainRocket->SetActive(true);
            currentfuel -= BaseFuelReduction * static_cast<float>(GameManager::rightRocketPackReduction);
            thrust = true;
        }
    }
}

void Launch::PhysicsStep() {
    if (!rb) return;
    eng::Scene& scene = GetScene();
    // The packs' roar: on exactly while a pack pushes (not while the glider steers for free).
    eng::EffectLoop* packs = Object().Get<eng::EffectLoop>();
    const float dt = scene.DeltaTime();
    const eng::InputState& input = scene.Input();
    const float h = GetTransform().LocalPosition().y;

    if (InFlightBranch()) {
        if (mouseAnimator) mouseAnimator->SetBool("NoFeet", false);
        float a = GetTransform().Rotation();
        if (a > 180) a -= 360;
        bool thrust = false;
        if (!input.touches.empty()) {
            const eng::Touch& t = input.touches.front();
            screenNormalized = {screen.x != 0 ? t.position.x / screen.x : 0,
                                screen.y != 0 ? t.position.y / screen.y : 0};
            bool steers = t.phase == eng::TouchPhase::Stationary ||
                          (t.phase == eng::TouchPhase::Moved && screenNormalized.Length() < touchStationaryLeway);
            if (steers) SideThrust(t.position.x, a, thrust);
            for (const eng::Touch& touch : input.touches) TrackTouchSwipe(touch);
        } else {
            // Where the button went down, even if the pointer moved on within the same frame.
            if (input.pointerWentDown) firstClickPos = input.pointerDownPosition;
            if (input.pointerWentUp) PointerSwipe(input.pointer);
            if (input.pointerHeld)
                SideThrust(input.pointer.x, a, thrust);
            else
                KeyboardThrust(a, thrust);
        }

        eng::Vec2 v = rb->Velocity();
        const bool gliderOut = GliderOut();
        if (v.y <= 0 && !gliderOut) {
            const float turn = kNoseDownRate * dt;
            if (v.x > 0) {
                if (a > -kNoseDownLimit) GetTransform().Rotate(-turn);
            } else if (v.x < 0) {
                if (a < kNoseDownLimit) GetTransform().Rotate(turn);
            } else {
                GetTransform().Rotate(a > -kNoseDownLimit ? -turn : turn);
            }
        }
        if (mainRocket) mainRocket->SetActive((thrust || v.y > 0) && !gliderOut);
        if (packs) packs->SetOn(thrust);
    } else {
        if (mainRocket) mainRocket->SetActive(false);
        if (packs) packs->SetOn(false);
        if (h < kGroundHeight && mouseAnimator) mouseAnimator->SetBool("NoFeet", true);
    }

    if (fuelBar) fuelBar->SetValue(std::clamp(currentfuel, 0.0f, baseFuel + static_cast<float>(GameManager::fuelPack)));

    eng::Vec2 v = rb->Velocity();
    if (v.x > kMaxSideSpeed)
        rb->SetVelocity({kMaxSideSpeed, v.y});
    else if (v.x < -kMaxSideSpeed)
        rb->SetVelocity({-kMaxSideSpeed, v.y});

    if (currentfuel <= 0 && GameManager::firstLowFuel) {
        GameManager::firstLowFuel = false;
        saveGame();
        StartRoutine(LowFuelWarning());
    }
}
