// The main menu's two ways into the flight: a new game, or the game loaded at start.
#include "game/launch/Launch.h"
#include "game/state/GameManager.h"

namespace {
void Usable(eng::Button* b, bool on) {
    if (b) b->interactable = on;
}
void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void Launch::NewGame() {
    // The story is told on the very first game of an installation; `firstGame` stays true until the
    // first release of the band, which hides the story box again.
    if (GameManager::firstGame) {
        CheckAchievement("DayOne", 100, 100);
        StartRoutine(TypeText({
            "Hi my name is Tobin Mouse and I need your help to get to Mars!",
            "The mouse space program has just started and we are low on cash.",
            "Launch me up so we can collect some coins. Once I land we can use them to upgrade my rocket.",
            "Also don't forgot to hit the jump platforms to get fuel back and stay in the air longer.",
        }));
    }
    Usable(btnNewGame, false);
    Usable(btnContinueGame, false);
    ClearGame();
    Show(MainMenuCamera, false);
    Show(MainCam, true);
}

void Launch::ContinueGame() {
    Usable(btnNewGame, false);
    Usable(btnContinueGame, false);
    Show(MainMenuCamera, false);
    Show(MainCam, true);
}
