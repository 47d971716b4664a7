// Between rounds: from the payout to the upgrade screen, from the upgrade screen back to the launch
// site for the next day, and the reset of the launch site that comes with it.
#include "game/launch/Launch.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/Story.h"
#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"

namespace {
void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Usable(eng::Button* b, bool on) {
    if (b) b->interactable = on;
}
void SetText(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

void Launch::TransistionToUpgradeScreen() {
    Usable(collectButton, false);
    SwitchMusic(launchWaitingMusic, true);
    Show(collectingDisplay, false);
    Show(MainUI, false);
    Usable(LaunchButton, true);
    Show(MainCam, false);
    Show(UpgradeCam, true);

    // The mouse goes back into the pouch while the shop is open. The round's clock, cash and
    // height stay as they were until the next day's reset (collecting stays on, so nothing runs).
    PutBackOnTheBand();
}

void Launch::PutBackOnTheBand() {
    // Moving the body wakes it, so a mouse that lay asleep on the ground is caught by the band's
    // spring again. It comes home at rest: the rest point balances the band against his weight, so
    // a mouse given up in full flight hangs still there as one that landed does, rather than
    // swinging through the pouch on the speed he had (the band has no damping to stop him).
    for (eng::RigidBody* body : {rb, rbHolder}) {
        if (!body) continue;
        body->SetKinematic(false);  // a drag given up by a quit to the menu lets go of him too
        if (springLocation) body->SetPosition(springLocation->transform().Position().xy());
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    GetTransform().SetRotation(0);
    if (springJoint) springJoint->enabled = true;
    isPressed = false;
    startedLaunch = false;
    notLaunched = true;
    if (MainCam) MainCam->transform().SetPosition(kCameraHome);
}

void Launch::TransistionBackToMainCamera() {
    Usable(LaunchButton, false);
    Show(MainUI, true);
    ResetScene();
    Show(UpgradeCam, false);
    Show(MainCam, true);
    GameManager::days += 1;
    // The move to the next day is a save point: the day, its payout and its purchases are kept
    // whatever happens during the next flight.
    saveGame();
}

void Launch::ResetScene() {
    using G = GameManager;
    RearrangeItems();
    SetFuel();

    // Back into the pouch, upright, held by the band, the camera home.
    PutBackOnTheBand();

    // A new round's clock, cash and height record.
    collecting = false;
    G::moneyCollectedThisRound = 0;
    currentTime = 0;
    SetText(currentTimeText, "00:00:00");
    SetText(currentMoneyThisRoundText, "$0.00");
    maxHeightReached = 0;
    Show(collectingDisplay, false);

    // The upgrades bought in the shop show on the band, the counters and the mouse.
    ApplyBandMaterial();
    eBoostThisRound = RoundCharges(G::eBoost);
    gliderThisRound = RoundCharges(G::glider);
    SetText(gliderText, eng::fmt::General(G::glider));
    SetText(boostText, eng::fmt::General(G::eBoost));
    SetGooglesActive(G::googles);
    SetCheeseActive(G::cheeseLevel);
    SetRadarActive(G::radar);
    SetMagnetActive(G::magnetLevel);

    if (mouseAnimator) {
        mouseAnimator->SetBool("NoHands", false);
        mouseAnimator->SetBool("NoFeet", false);
    }
    usingEboost = false;
    if (rb) rb->SetGravityScale(tuning::kMouseGravityScale);
    Show(glider, false);
    Show(rocket, true);
}

eng::Routine Launch::TurnLaunchButtonOn() {
    co_await eng::Seconds(1);
    Usable(LaunchButton, true);
}

eng::Routine Launch::TurnOnMainUI() {
    co_await eng::Seconds(1);
    Show(MainUI, true);
}

eng::Routine Launch::ResetSceneWait() {
    // Mars is reached: the mouse hangs there a moment, then the game starts over in the background
    // while the ending story plays, and the summary comes up once the story is told.
    co_await eng::Seconds(2);
    if (rb) rb->SetVelocity({0, 0});
    ClearGame();
    co_await eng::Seconds(1);
    StartRoutine(TypeTextEndGame(kEndingStory));
    // The summary comes up while the last lines are still being typed.
    co_await eng::Seconds(21);
    Show(gameCompleteSummary, true);
}
