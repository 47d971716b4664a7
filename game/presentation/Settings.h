#pragma once
// The player's settings: music and effects volume, fullscreen, the best flight's ghost, bringing
// the first-time hints back, and a bug report. They live in the save folder under keys of their own, apart from the
// game-state record. The panel opens from the pause overlay (and the main menu) and works while the game is paused.
#include <functional>

#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Settings : public eng::Behaviour {
public:
    // Store keys (whole numbers): volumes 0-100, fullscreen 0 or 1. Every settings key starts with
    // kKeyPrefix (a bug report lists them apart).
    static constexpr const char* kKeyPrefix = "Settings";
    static constexpr const char* kMusicKey = "SettingsMusicVolume";
    static constexpr const char* kEffectsKey = "SettingsEffectsVolume";
    static constexpr const char* kFullscreenKey = "SettingsFullscreen";
    static constexpr const char* kGhostKey = "SettingsGhost";  // 1: the best flight's ghost flies along

    Settings() { runsWhilePaused = true; }

    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    bool fullscreen = false;
    bool ghost = true;

    // The panel and its parts, set in the scene.
    eng::SceneObject* panel = nullptr;
    eng::Slider* musicSlider = nullptr;
    eng::Slider* effectsSlider = nullptr;
    eng::Text* musicValueText = nullptr;
    eng::Text* effectsValueText = nullptr;
    eng::Text* fullscreenLabel = nullptr;
    eng::Text* ghostLabel = nullptr;
    eng::Text* resetNote = nullptr;
    eng::Text* reportNote = nullptr;

    void Started() override;    // loads the settings and applies them
    void FrameStep() override;  // F11

    void Open(std::function<void()> onClose = {});
    void Close();
    bool IsOpen() const;

    void SetMusicVolume(float percent);
    void SetEffectsVolume(float percent);
    void ToggleFullscreen();
    void ToggleGhost();
    // Packs this run's recording, the save, the settings and the log into an archive in the save
    // folder, and says where (or why not) on the panel and in the log.
    void ReportBug();
    // The four first-time flags back on, each saved under its own key as when it was cleared.
    void ResetTutorials();

private:
    void Show();
    std::function<void()> onClose_;
};
