// The slingshot: press on the mouse, drag within the band's reach, let go, and the launch.
#include <algorithm>
#include <cmath>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/render/Camera.h"

void Launch::PointerPressed() {
    if (!notLaunched || startedLaunch) return;
    isPressed = true;
    if (rb) rb->SetKinematic(true);
    if (rbHolder) rbHolder->SetKinematic(true);
}

void Launch::DragStep() {
    if (!MainCam || !hook) return;
    const eng::InputState& input = GetScene().Input();
    // A finger drags like the pointer does.
    eng::Vec2 screenPos = input.touches.empty() ? input.pointer : input.touches.front().position;
    auto* camera = MainCam->Get<eng::Camera>();
    if (!camera) return;
    eng::Vec2 anchor = hook->Position();
    // The gamepad's stick pulls the band its own way: all the way out is the band's full reach.
    eng::Vec2 p =
        GetScene().PadHoldsWorldPress() ? anchor + PadPull() * DragReach() : camera->ScreenToWorld(screenPos).xy();
    eng::Vec2 fromAnchor = p - anchor;
    float d = fromAnchor.Length();
    const float reach = DragReach();
    eng::Vec2 target = d > reach ? anchor + fromAnchor.Normalized() * reach : p;
    if (rb) rb->SetPosition(target);
    if (rbHolder) rbHolder->SetPosition(target);
}

void Launch::DrawBand() {
    if (!Holder) return;
    eng::Vec3 h = Holder->transform().LocalPosition();
    if (leftPole) leftPole->SetPosition(0, {h.x - 8, h.y, 0});
    if (rightPole) rightPole->SetPosition(0, {h.x + 8, h.y, 0});
}

void Launch::ApplyBandMaterial() {
    int index = static_cast<int>(GameManager::bandLevel) - 1;
    if (index < 0 || index >= static_cast<int>(bandMaterials.size())) return;
    if (leftPole) leftPole->material = bandMaterials[index];
    if (rightPole) rightPole->material = bandMaterials[index];
}

void Launch::PointerReleased() {
    if (!notLaunched || startedLaunch) return;
    isPressed = false;
    startedLaunch = true;
    if (ChatBox) ChatBox->SetActive(false);
    if (rb) rb->SetKinematic(false);
    if (rbHolder) rbHolder->SetKinematic(false);
    StartRoutine(Release());

    // At most one first-time hint per release; its flag is saved at once so it shows once per
    // installation.
    using G = GameManager;
    if (G::firstGame) {
        G::firstGame = false;
        saveGame();
        StartRoutine(ShowLeftRightTutorial());
    } else if (G::eBoost >= 1 && G::firstEBoost && G::glider >= 1 && G::firstGlider) {
        G::firstGlider = false;
        G::firstEBoost = false;
        saveGame();
        StartRoutine(ShowBothEboostGlider());
    } else if (G::eBoost >= 1 && G::firstEBoost) {
        G::firstEBoost = false;
        saveGame();
        StartRoutine(ShowEboostHand());
    } else if (G::glider >= 1 && G::firstGlider) {
        G::firstGlider = false;
        saveGame();
        StartRoutine(ShowGliderHand());
    }
}

eng::Routine Launch::Release() {
    co_await eng::Seconds(releaseTime);
    if (springJoint) springJoint->enabled = false;
    notLaunched = false;
    SwitchMusic(inAirMusic);
    eng::Vec2 impulse = GetBandForce() + GetCheeseForce() + GetBandReduction();
    if (rb) rb->AddImpulse(impulse);
    GameManager::gameStarted = true;
}

float Launch::DragReach() const {
    // A saved game from before the upgrade did anything holds levels from 1 up; never less than 1.
    const double levels = std::max(0.0, GameManager::heightMultiplier - 1);
    return maxDragDistance + static_cast<float>(levels) * reachPerHeightLevel;
}

eng::Vec2 Launch::GetBandForce() const {
    // Level 10 is the top band and pulls harder than the steps before it.
    static constexpr float kForces[] = {0, 150, 250, 350, 450, 550, 650, 750, 850, 1050};
    double level = GameManager::bandLevel;
    for (int i = 0; i < 10; ++i)
        if (level == i + 1) return {0, kForces[i]};
    return {0, 0};
}

eng::Vec2 Launch::GetCheeseForce() const {
    static constexpr float kForces[] = {50, 250, 450, 750, 1050};
    double level = GameManager::cheeseLevel;
    for (int i = 0; i < 5; ++i)
        if (level == i) return {0, kForces[i]};
    return {0, 0};
}

eng::Vec2 Launch::GetBandReduction() const { return {0, bandReductionForce}; }
