#pragma once
// The pause: Escape or P, the window losing the focus, or the app going to the background stop the
// game's time and show the "Paused" overlay with Resume, Sound, Settings and Quit to menu. It is
// also the one path of those two keys, in a window and headless alike: each steps back one level,
// out of an open game-services screen first.
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Launch;
class NewGameQuestion;
class Settings;

class PauseMenu : public eng::Behaviour {
public:
    PauseMenu() { runsWhilePaused = true; }

    Launch* launch = nullptr;
    Settings* settings = nullptr;
    eng::SceneObject* overlay = nullptr;
    eng::Text* soundLabel = nullptr;
    eng::SceneObject* quitToMenuButton = nullptr;
    eng::RectTransform* pausePanel = nullptr;  // shortened to this height when there is no menu
    float shortPanelHeight = 0;
    // The main menu's and the ending's cameras: while either is on there is nothing to pause.
    // Without a menu the overlay offers no way to it.
    eng::SceneObject* menuCamera = nullptr;
    eng::SceneObject* endCamera = nullptr;
    NewGameQuestion* newGameQuestion = nullptr;  // the menu's question, which Escape answers Back

    void Started() override;
    void FrameStep() override;
    void AppFocus(bool focused) override;
    void AppPaused(bool paused) override;

    void Pause();
    void Resume();
    void OpenSettings();
    void ToggleSound();
    void QuitToMenu();
    bool IsPaused() const;

private:
    void ShowSoundLabel();
};
