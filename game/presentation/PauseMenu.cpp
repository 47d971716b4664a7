#include "game/presentation/PauseMenu.h"

#include "game/launch/Launch.h"
#include "game/presentation/Settings.h"
#include "game/state/GameManager.h"

void PauseMenu::Started() {
    if (quitToMenuButton) quitToMenuButton->SetActive(menuCamera != nullptr);
    if (pausePanel && !menuCamera && shortPanelHeight > 0) pausePanel->sizeDelta.y = shortPanelHeight;
    if (overlay) overlay->SetActive(IsPaused());
}

void PauseMenu::FrameStep() {
    eng::Scene& scene = GetScene();
    const eng::InputState& in = scene.Input();
    // A gamepad's Start is the pause key.
    if (!in.KeyWentDown(eng::Key::Escape) && !in.KeyWentDown(eng::Key::P) && !in.pad.WentDown(eng::PadButton::Start))
        return;
    // The key steps back one level: out of the settings, then out of the pause.
    if (settings && settings->IsOpen())
        settings->Close();
    else if (IsPaused())
        Resume();
    else
        Pause();
}

void PauseMenu::AppFocus(bool focused) {
    if (!focused) Pause();
}

void PauseMenu::AppPaused(bool paused) {
    // The controller saves on the same hook; coming back finds the game waiting on the overlay.
    if (paused) Pause();
}

bool PauseMenu::IsPaused() const { return GetScene().Paused(); }

void PauseMenu::Pause() {
    if (IsPaused()) return;
    if (menuCamera && menuCamera->ActiveInHierarchy()) return;
    if (endCamera && endCamera->ActiveInHierarchy()) return;
    if (settings && settings->IsOpen()) return;  // settings opened from the menu
    GetScene().SetPaused(true);
    ShowSoundLabel();
    // In the 0.15 s the band pulls, the launch is already under way: the menu waits for it.
    if (quitToMenuButton && launch)
        if (auto* b = quitToMenuButton->Get<eng::Button>())
            b->interactable = !(launch->startedLaunch && launch->notLaunched);
    if (overlay) overlay->SetActive(true);
}

void PauseMenu::Resume() {
    if (!IsPaused()) return;
    if (settings && settings->IsOpen()) settings->Close();
    if (overlay) overlay->SetActive(false);
    GetScene().SetPaused(false);
}

void PauseMenu::OpenSettings() {
    if (!settings) return;
    if (overlay) overlay->SetActive(false);
    settings->Open([this] {
        if (overlay && IsPaused()) overlay->SetActive(true);
    });
}

void PauseMenu::ToggleSound() {
    if (launch) launch->Mute();
    ShowSoundLabel();
}

void PauseMenu::QuitToMenu() {
    if (!menuCamera || !launch || (launch->startedLaunch && launch->notLaunched)) return;
    Resume();
    Launch& l = *launch;
    if (l.UpgradeCam && l.UpgradeCam->ActiveSelf()) {
        // From the shop it is the shop's own way home: the next day begins.
        l.ReturnHome();
    } else {
        // A flight under way is given up (its pickups are not paid); a finished one was paid, and
        // leaving its report ends the day as the shop would.
        const bool finished = l.collecting;
        l.ResetScene();
        if (finished) GameManager::days += 1;
        if (l.MainCam) l.MainCam->SetActive(false);
        menuCamera->SetActive(true);
        if (l.btnContinueGame) {
            l.btnContinueGame->Object().SetActive(true);
            l.btnContinueGame->interactable = true;
        }
        if (l.btnNewGame) l.btnNewGame->interactable = true;
        if (l.MainUI) l.MainUI->SetActive(true);
    }
    // Whatever the player leaves, the menu's Continue finds it saved.
    l.saveGame();
}

void PauseMenu::ShowSoundLabel() {
    if (soundLabel) soundLabel->text = GameManager::sound ? "Sound: On" : "Sound: Off";
}
