#pragma once
// The player's settings: music and effects volume, fullscreen, and bringing the first-time hints
// back. They live in the save folder under keys of their own, apart from the game-state record.
// The panel opens from the pause overlay (and the main menu) and works while the game is paused.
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

    Settings() { runsWhilePaused = true; }

    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    bool fullscreen = false;

    // The panel and its parts, set in the scene.
    eng::SceneObject* panel = nullptr;
    eng::Slider* musicSlider = nullptr;
    eng::Slider* effectsSlider = nullptr;
    eng::Text* musicValueText = nullptr;
    eng::Text* effectsValueText = nullptr;
    eng::Text* fullscreenLabel = nullptr;
    eng::Text* resetNote = nullptr;

    void Started() override;    // loads the settings and applies them
    void FrameStep() override;  // F11

    void Open(std::function<void()> onClose = {});
    void Close();
    bool IsOpen() const;

    void SetMusicVolume(float percent);
    void SetEffectsVolume(float percent);
    void ToggleFullscreen();
    // The four first-time flags back on, each saved under its own key as when it was cleared.
    void ResetTutorials();

private:
    void Show();
    std::function<void()> onClose_;
};
