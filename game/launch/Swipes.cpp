// Swipes and the two one-shot powers: a swipe up opens the glider, a swipe down fires an e-boost.
// The physics step feeds the detector, and only in its flight branch.
#include <cmath>
#include <limits>
#include <string>

#include "game/launch/Launch.h"
#include "game/presentation/Sfx.h"
#include "game/scene/Tuning.h"
#include "game/services/AchievementGoals.h"
#include "game/state/GameManager.h"
#include "platform/core/Math.h"

namespace {
// A pointer stroke counts as vertical when its direction's x lies inside this: within 30 degrees
// of straight up or down (sin 30 = 0.5).
constexpr float kPointerAxisLimit = 0.5f;

void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void Launch::TrackTouchSwipe(const eng::Touch& touch) {
    if (touch.phase == eng::TouchPhase::Began || touch.wentDown) {
        // The stroke starts where the finger went down, even if it moved on (or lifted) within the
        // same frame.
        fingerUp = touch.startPosition;
        fingerDown = touch.position;
    }
    if (touch.phase == eng::TouchPhase::Moved && !detectSwipeOnlyAfterRelease) {
        fingerDown = touch.position;
        checkSwipe();
    }
    if (touch.phase == eng::TouchPhase::Ended) {
        fingerDown = touch.position;
        checkSwipe();
    }
}

void Launch::checkSwipe() {
    const float t = GetSwipeThreshold();
    const float v = verticalMove();
    const float h = horizontalValMove();
    if (v > t && v > h) {
        // Screen y grows upward.
        const float d = fingerDown.y - fingerUp.y;
        if (d > 0)
            OnSwipeUp();
        else if (d < 0)
            OnSwipeDown();
        fingerUp = fingerDown;
    } else if (h > t && h > v) {
        fingerUp = fingerDown;
    }
}

float Launch::verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }
float Launch::horizontalValMove() const { return std::fabs(fingerDown.x - fingerUp.x); }

float Launch::GetSwipeThreshold() const {
    const eng::Scene& scene = GetScene();
    return scene.ScreenWidth() > scene.ScreenHeight() ? SWIPE_THRESHOLD * 0.5f : SWIPE_THRESHOLD;
}

void Launch::PointerSwipe(eng::Vec2 position) {
    secondClickPos = position;
    currentSwipe = secondClickPos - firstClickPos;
    if (currentSwipe.Length() <= minSwipeLength) return;
    currentSwipe = currentSwipe.Normalized();
    const bool upright = -kPointerAxisLimit < currentSwipe.x && currentSwipe.x < kPointerAxisLimit;
    if (currentSwipe.y > 0 && upright)
        OnSwipeUp();
    else if (currentSwipe.y < 0 && upright)
        OnSwipeDown();
}

void Launch::OnSwipeUp() {
    if (gliderThisRound < 1 || GliderOut()) return;
    StartRoutine(GliderOn());
    GameManager::glidersUsedAllTime += 1;
    gliderThisRound -= 1;
    if (gliderText) gliderText->text = std::to_string(gliderThisRound);
    CheckAchievement("HangTime", GameManager::glidersUsedAllTime, goals::kHangTime);
}

void Launch::OnSwipeDown() {
    if (eBoostThisRound < 1 || usingEboost) return;
    if (GliderOut()) {
        // The glider folds away; its routine still runs to its end and then clears "NoHands".
        if (rb) rb->SetGravityScale(tuning::kMouseGravityScale);
        Show(glider, false);
        Show(rocket, true);
    }
    usingEboost = true;
    sfx::Play(sfx::Effect::EBoost);
    if (rb) {
        rb->SetVelocity({0, 0});
        rb->AddImpulse({0, tuning::kEboostImpulse});
        velocitySetAtStep = GetScene().StepCount();
    }
    GetTransform().SetRotation(0);
    eBoostThisRound -= 1;
    GameManager::boostUsedAllTime += 1;
    if (boostText) boostText->text = std::to_string(eBoostThisRound);
    Show(mainRocket, true);
    StartRoutine(TurnOffEboost());
    CheckAchievement("Ignition", GameManager::boostUsedAllTime, goals::kIgnition);
}

int Launch::RoundCharges(double owned) { return eng::WholeIn<int>(owned, 0, std::numeric_limits<int>::max()); }

// Horizontal swipes trigger nothing.
void Launch::OnSwipeLeft() {}
void Launch::OnSwipeRight() {}

eng::Routine Launch::GliderOn() {
    sfx::Play(sfx::Effect::Glider);
    if (mouseAnimator) mouseAnimator->SetBool("NoHands", true);
    Show(glider, true);
    Show(rocket, false);
    Show(mainRocket, false);
    if (rb) {
        // The glider catches the air: the mouse turns back at half its sideways speed and stops
        // climbing or falling.
        const float vx = rb->Velocity().x;
        if (vx > 0)
            rb->SetVelocity({-vx * 0.5f, 0});
        else if (vx < 0)
            rb->SetVelocity({std::fabs(vx * 0.5f), 0});
        else
            rb->SetVelocity({0, 0});
        velocitySetAtStep = GetScene().StepCount();
        rb->SetGravityScale(tuning::kGliderGravityScale);
    }
    co_await eng::Seconds(gliderTime);
    if (rb) rb->SetGravityScale(tuning::kMouseGravityScale);
    Show(glider, false);
    Show(rocket, true);
    if (mouseAnimator) mouseAnimator->SetBool("NoHands", false);
}

eng::Routine Launch::TurnOffEboost() {
    co_await eng::Seconds(tuning::kEboostLock);
    usingEboost = false;
}
