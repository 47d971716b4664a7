// First-time hints: hand pointers shown for a few seconds after the mouse leaves the band.
#include "game/launch/Launch.h"

namespace {
// A pointer missing from the scene is skipped, while the routine around it still waits its full
// time.
void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

eng::Routine Launch::ShowLeftRightTutorial() {
    // A screen wider than tall puts the hands at -100 and 100, any other shape, a square one
    // included, at -27 and 27.
    bool wide = GetScene().ScreenWidth() > GetScene().ScreenHeight();
    float x = wide ? 100.0f : 27.0f;
    if (leftHand) leftHand->transform().SetLocalPosition({-x, 26, 0.5f});
    if (rightHand) rightHand->transform().SetLocalPosition({x, 26, 0.5f});
    // One hand at a time: the right one appears as the left one goes, 3.4 seconds in all.
    Show(leftHand, true);
    co_await eng::Seconds(1.7);
    Show(leftHand, false);
    Show(rightHand, true);
    co_await eng::Seconds(1.7);
    Show(rightHand, false);
}

eng::Routine Launch::ShowEboostHand() {
    Show(swipeDownHand, true);
    co_await eng::Seconds(3);
    Show(swipeDownHand, false);
}

eng::Routine Launch::ShowGliderHand() {
    Show(swipeUpHand, true);
    co_await eng::Seconds(2.3);
    Show(swipeUpHand, false);
}

// Runs both hints in one routine, so the swipe-up hand appears only after the swipe-down hand has
// gone; starting the two single routines together would show both hands at once.
eng::Routine Launch::ShowBothEboostGlider() {
    Show(swipeDownHand, true);
    co_await eng::Seconds(3);
    Show(swipeDownHand, false);
    Show(swipeUpHand, true);
    co_await eng::Seconds(2.3);
    Show(swipeUpHand, false);
}

eng::Routine Launch::LowFuelWarning() {
    Show(LowFuelWarningGameObject, true);
    co_await eng::Seconds(3);
    Show(LowFuelWarningGameObject, false);
}
