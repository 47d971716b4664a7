// The slingshot: press on the mouse, drag within the band's reach, let go, and the launch.
#include <algorithm>
#include <cmath>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

void Launch::PointerPressed() {
    if (!notLaunched || startedLaunch) return;
    isPressed = true;
    dragFrame = GetScene().FrameCount();
    if (rb) rb->SetKinematic(true);
    if (rbHolder) rbHolder->SetKinematic(true);
}

void Launch::DragStep() {
    dragFrame = GetScene().FrameCount();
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
    // Entry (level, fraction dropped) - 1; a level beyond the list (or not a number) keeps the look.
    const int count = static_cast<int>(bandMaterials.size());
    const int index = eng::WholeIn<int>(GameManager::bandLevel, 0, count + 1) - 1;
    if (index < 0 || index >= count) return;
    if (leftPole) leftPole->material = bandMaterials[index];
    if (rightPole) rightPole->material = bandMaterials[index];
}

void Launch::PointerReleased() {
    // Only the press that holds the mouse lets him go: one given up by a quit to the menu (the
    // button still down) launches nothing when it ends.
    if (!notLaunched || startedLaunch || !isPressed) return;
    // However few frames the drag took (a flick can press, pull and let go within one), the pouch
    // reaches the point where the pointer or the finger let go before the band pulls. A release the
    // drag did not follow up to (let go during a pause, seen once the game runs again) leaves the
    // pouch where the drag last had it, and so does the pad's (its stick springs back as A is let go).
    const eng::InputState& in = GetScene().Input();
    bool letGoHere = in.pointerWentUp;
    for (const eng::Touch& t : in.touches) letGoHere = letGoHere || t.phase == eng::TouchPhase::Ended;
    if (letGoHere && dragFrame >= GetScene().FrameCount() - 1) DragStep();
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
