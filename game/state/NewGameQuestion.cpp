/*
 * Puts a confirmation between the menu's New Game button and Launch::NewGame. Ask either starts at
 * once or swaps the menu buttons for the panel, and both answers go through Close, which swaps
 * them back. The panel's own active state is the only record that a question is open.
 */
#include "game/state/NewGameQuestion.h"

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"

namespace {
void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
eng::SceneObject* ObjectOf(eng::Button* b) { return b ? &b->Object() : nullptr; }
}  // namespace

bool NewGameQuestion::Asking() const { return panel && panel->ActiveSelf(); }

void NewGameQuestion::Ask() {
    if (!launch) return;
    // A saved game is one that has been launched: the one Continue offers.
    if (!GameManager::gameStarted || !panel) {
        launch->NewGame();
        return;
    }
    if (question)
        question->text = "Start a new game? Day " + eng::fmt::Count(GameManager::days) + " and " +
                         eng::fmt::Cash(GameManager::money) + " will be lost.";
    eng::SceneObject* cont = ObjectOf(launch->btnContinueGame);
    // Read before the buttons are hidden, so that Close does not reveal a Continue button that was
    // not showing.
    continueWasShown_ = cont && cont->ActiveSelf();
    Show(ObjectOf(launch->btnNewGame), false);
    Show(cont, false);
    Show(panel, true);
}

void NewGameQuestion::Close() {
    Show(panel, false);
    Show(ObjectOf(launch->btnNewGame), true);
    Show(ObjectOf(launch->btnContinueGame), continueWasShown_);
}

void NewGameQuestion::StartNewGame() {
    if (!launch || !Asking()) return;
    // Closing first makes a repeated press fail the Asking test above.
    Close();
    launch->NewGame();
}

void NewGameQuestion::Back() {
    if (launch && Asking()) Close();
}
