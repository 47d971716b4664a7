#include "game/presentation/PauseMenu.h"

#include "game/launch/Launch.h"
#include "game/presentation/Settings.h"
#include "game/state/GameManager.h"
#include "game/state/NewGameQuestion.h"
#include "platform/services/GameServices.h"

void PauseMenu::Started() {
    if (quitToMenuButton) quitToMenuButton->SetActive(menuCamera != nullptr);
    if (pausePanel && !menuCamera && shortPanelHeight > 0) pausePanel->sizeDelta.y = shortPanelHeight;
    if (overlay) overlay->SetActive(IsPaused());
}

void PauseMenu::FrameStep() {
    eng::Scene& scene = GetScene();
    const eng::InputState& in = scene.Input();
    const bool escape = in.KeyWentDown(eng::Key::Escape);
    // A gamepad's Start is the pause key.
    if (!escape && !in.KeyWentDown(eng::Key::P) && !in.pad.WentDown(eng::PadButton::Start)) return;
    // The key steps back one level: out of a game-services screen (over the menu or the shop),
    // out of the settings, out of the menu's new-game question (Escape only), then out of the
    // pause.
    if (eng::GameServices::Client().CloseScreens()) return;
    if (settings && settings->IsOpen())
        settings->Close();
    else if (newGameQuestion && newGameQuestion->Asking()) {
        if (escape) newGameQuestion->Back();
    } else if (IsPaused())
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
        // Continue is offered when there is a game to go back to: one launched at least once
        // (a new game given up before its first launch left nothing).
        if (l.btnContinueGame) {
            l.btnContinueGame->Object().SetActive(GameManager::gameStarted);
            l.btnContinueGame->interactable = GameManager::gameStarted;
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
