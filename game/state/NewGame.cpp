// The main menu's two ways into the flight: a new game, or the game loaded at start.
#include "game/launch/Launch.h"
#include "game/presentation/Story.h"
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
        // A second new game before that release tells the story again from its start, in place of
        // the first telling (one story types in the box at a time).
        StartRoutine(TypeText(kOpeningStory));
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
