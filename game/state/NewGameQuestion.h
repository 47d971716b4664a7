#pragma once
// The main menu's question before a new game replaces a saved one: "Start a new game? Day N and $X
// will be lost." with New Game and Back, on the menu's own panel in place of its two buttons. With
// no saved game to lose (nothing launched since the last new game) New Game starts at once. Escape
// answers Back (through the pause menu's key path).
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Launch;

class NewGameQuestion : public eng::Behaviour {
public:
    Launch* launch = nullptr;
    eng::SceneObject* panel = nullptr;  // the question, hidden until asked
    eng::Text* question = nullptr;

    // The menu's New Game button.
    void Ask();
    // The question's two buttons.
    void StartNewGame();
    void Back();
    bool Asking() const;

private:
    void Close();
    bool continueWasShown_ = false;
};
