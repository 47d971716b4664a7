// The payout at the end of a round: how the mouse came down, what the flight earned, and the panel
// that counts the figures up one after another.
#include <cmath>
#include <limits>

#include "game/launch/Launch.h"
#include "game/services/AchievementGoals.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"

namespace {

enum class LandingKind { Perfect, Inverted, Crash };

struct LandingResult {
    LandingKind kind;
    double factor;  // multiplies the round's cash
};

// The mouse's angle in (-180, 180]: upright within 2 degrees is a perfect landing, lying on its
// back within about 2 degrees of upside down still pays half again.
LandingResult ClassifyLanding(float localRotation) {
    float a = localRotation;
    if (a > 180) a -= 360;
    if (a >= -2 && a <= 2) return {LandingKind::Perfect, 2};
    if (a >= -182 && a <= -178) return {LandingKind::Inverted, 1.5};
    if (a >= 179 && a <= 181) return {LandingKind::Inverted, 1.5};
    return {LandingKind::Crash, 1};
}

eng::Text* LabelOf(eng::SceneObject* holder) {
    if (!holder) return nullptr;
    if (auto* t = holder->Get<eng::Text>()) return t;
    return holder->GetInChildren<eng::Text>(true);
}

void SetText(eng::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// Each figure counts up on a 0.4 s clock in 0.1 s steps. Taking 0.1f off 0.4f four times leaves a
// tiny positive remainder, so the loop runs a fifth time: every figure shows 1/5 ... 5/5 of itself.
constexpr float kFigureClock = 0.4f;
constexpr float kStep = 0.1f;

// The tip under a landing that missed the perfect factor: how each factor is earned.
constexpr const char* kLandingTip = "Land upright for x2, upside down for x1.5";

}  // namespace

void Launch::CollectingPanelDisplayResult() {
    SetText(MoneyCollectedText, "$0.00");
    SetText(HightMultiplierText, "x0.00");
    SetText(TimeMultiplierText, "x0.00");
    SetText(MoneyTotalText, "$0.00");
    SetText(LandingTotalText, "x0.00");

    // One time factor per started 8 seconds in the air, one height factor per started 1000 ft.
    const float angle = GetTransform().LocalRotation();
    const float timeFactor = std::ceil(currentTime * 0.125f);
    const float heightFactor = std::ceil(maxHeightReached / 1000.0f);
    const double cash = GameManager::moneyCollectedThisRound;
    const LandingResult landing = ClassifyLanding(angle);
    const double landingFactor = landing.factor;

    SetText(heightReachedText, eng::fmt::Fixed2(maxHeightReached) + " ft");
    SetText(dayText, "Current Day " + eng::fmt::Count(GameManager::days));
    SetText(timeText, eng::fmt::Clock(currentTime));

    const double total = landingFactor * ((cash * static_cast<double>(timeFactor)) * static_cast<double>(heightFactor));

    // The factors are whole numbers; their fifths are taken after widening, so that a factor of 3
    // counts up as x0.6, x1.2, x1.8, x2.4, x3. Fifths of the float would show their tail
    // ("x3.00000011920929") on a figure the player reads.
    const double heightStep = static_cast<double>(heightFactor) / 5;
    const double timeStep = static_cast<double>(timeFactor) / 5;
    countDownTime = kFigureClock;
    StartRoutine(DisplayResultText(cash / 5, heightStep, timeStep, total / 5, landingFactor / 5));

    ReportScore(eng::WholeIn<long long>(currentTime, 0, std::numeric_limits<long long>::max()), "MaxTimeInAir");

    std::string label;
    if (landing.kind == LandingKind::Perfect) {
        GameManager::perfectLandingsAllTime += 1;
        CheckAchievement("PerfectLanding", GameManager::perfectLandingsAllTime, goals::kPerfectLanding);
        label = "Perfect Landing:";
    } else {
        GameManager::crashLandingsAllTime += 1;
        CheckAchievement("AnyLanding", GameManager::crashLandingsAllTime, goals::kAnyLanding);
        label = landing.kind == LandingKind::Inverted ? "Inverted Landing:" : "Crash Landing:";
    }
    SetText(LabelOf(PerfectLandingGameObject), label);
    ShowLandingTip(landing.kind != LandingKind::Perfect);

    if (collectingDisplay) collectingDisplay->SetActive(true);

    // The cash is paid now; the panel only shows it arriving. The landing is a save point: from here
    // on a crash costs nothing of the flight.
    GameManager::money += total;
    GameManager::totalCashAllDays += total;
    GameManager::totalFlightTime += static_cast<double>(currentTime);
    saveGame();
}

void Launch::ShowLandingTip(bool missed) {
    if (!landingTipText) return;
    // The landings that missed, this one counted: the first few, then every so often.
    const double count = GameManager::crashLandingsAllTime;
    const bool tell = missed && landingTipEvery > 0 &&
                      (count <= landingTipFirstTimes || std::fmod(count, static_cast<double>(landingTipEvery)) == 0);
    landingTipText->text = tell ? kLandingTip : "";
    landingTipText->Object().SetActive(tell);
}

eng::Routine Launch::DisplayResultText(double moneyTick, double heightTick, double timeTick, double totalTick,
                                       double landingTick) {
    struct Figure {
        eng::Text* Launch::*text;
        bool cash;  // "$" pattern, otherwise a "x" factor
        double tick;
    };
    const Figure figures[] = {
        {&Launch::MoneyCollectedText, true, moneyTick}, {&Launch::HightMultiplierText, false, heightTick},
        {&Launch::TimeMultiplierText, false, timeTick}, {&Launch::LandingTotalText, false, landingTick},
        {&Launch::MoneyTotalText, true, totalTick},
    };
    constexpr int kFigures = sizeof(figures) / sizeof(figures[0]);
    for (int i = 0; i < kFigures; ++i) {
        const Figure& f = figures[i];
        double running = f.tick;
        while (countDownTime > 0) {
            SetText(this->*f.text, f.cash ? eng::fmt::Money(running) : "x" + eng::fmt::General(running));
            co_await eng::Seconds(kStep);
            running += f.tick;
            countDownTime -= kStep;
        }
        if (i + 1 < kFigures) countDownTime = kFigureClock;
    }
}

eng::Routine Launch::ShowLandingSummary() {
    co_await eng::Seconds(1);
    if (PerfectLandingGameObject) PerfectLandingGameObject->SetActive(false);
    if (collectingDisplay) collectingDisplay->SetActive(true);
}
