// The end of the game at Mars, and the two ways back to the main menu: from the end-of-game summary
// and from the upgrade screen.
#include <limits>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTransition.h"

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
eng::Camera* CameraOf(eng::SceneObject* o) { return o ? o->Get<eng::Camera>() : nullptr; }

// The wipe to the end-of-game view: the flight closes into the centre of the screen over 1 s.
constexpr float kWipeSeconds = 1;
constexpr float kWipeSmoothness = 0.1f;
}  // namespace

void Launch::CompleteGame() {
    using G = GameManager;
    collecting = true;
    // The game is won: from this save on the store no longer offers it to continue, however the
    // program ends before the end-of-game sequence clears it.
    G::gameStarted = false;
    saveGame();

    SwitchMusic(completeGameMusic, true);

    eng::SceneObject* holder = GetScene().FindAnyByName("CamTransition");
    auto* transition = holder ? holder->Get<eng::CameraTransition>() : nullptr;
    eng::Camera* from = CameraOf(MainCam);
    eng::Camera* to = CameraOf(GameCompleteCamera);
    if (transition) {
        eng::CameraTransition::Circle circle;
        circle.centre = {0.5f, 0.5f};
        circle.smoothness = kWipeSmoothness;
        circle.inverted = true;
        transition->DoTransition(eng::CameraTransition::Kind::SmoothCircle, from, to, kWipeSeconds, circle);
    } else {
        // Without the transition object the view still changes, at once.
        eng::Log::Write("no CamTransition: switching to the end of the game without a wipe");
        Show(GameCompleteCamera, true);
        Show(MainCam, false);
    }

    SetText(totalDaysText, eng::fmt::Count(G::days));
    SetText(totalFlightTimeText, eng::fmt::Clock(G::totalFlightTime + currentTime));
    SetText(totalCashText, eng::fmt::Money(G::totalCashAllDays + G::moneyCollectedThisRound));
    SetText(totalCoinsText, eng::fmt::Count(G::totalCoinsCollected));
    SetText(totalPlatformsText, eng::fmt::Count(G::totalPlatformsHit));

    // Each score drops the fraction; a figure no score can hold (a hand-edited save) takes the
    // nearer end of its range, and one that is not a number its lowest value.
    constexpr long long kMost = std::numeric_limits<long long>::max();
    ReportScore(eng::WholeIn<long long>(G::days, 1, kMost), "DaysToComplete");
    ReportScore(eng::WholeIn<long long>(G::totalCashAllDays + G::moneyCollectedThisRound, 0, kMost), "MaxCash");
    ReportScore(eng::WholeIn<long long>(G::totalCoinsCollected, 0, kMost), "TotalCoins");
    ReportScore(eng::WholeIn<long long>(G::totalPlatformsHit, 0, kMost), "TotalPlatforms");

    StartRoutine(ResetSceneWait());
}

void Launch::StartNewGameFromEnd() {
    Show(GameCompleteCamera, false);
    Show(MainMenuCamera, true);
    SwitchMusic(launchWaitingMusic, true);
    Show(gameCompleteSummary, false);
    Usable(btnNewGame, true);
    Usable(btnContinueGame, false);
    if (btnContinueGame) Show(&btnContinueGame->Object(), false);
}

void Launch::ReturnHome() {
    Show(MainMenuCamera, true);
    Show(UpgradeCam, false);
    if (btnContinueGame) Show(&btnContinueGame->Object(), true);
    Usable(btnContinueGame, true);
    Usable(btnNewGame, true);
    Show(MainUI, true);
    ResetScene();
    GameManager::days += 1;
    saveGame();  // the next day waits behind Continue, in the store as on the menu
}
