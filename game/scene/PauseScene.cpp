#include "game/scene/PauseScene.h"

#include "game/launch/Launch.h"
#include "game/presentation/PauseMenu.h"
#include "game/presentation/ScreenLayout.h"
#include "game/presentation/Settings.h"
#include "game/scene/UiKit.h"
#include "game/state/NewGameQuestion.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::TextAlign;
using eng::Vec2;

const Vec2 kCentre{0.5f, 0.5f};
// Over everything: the flight view, the report, the shop and the menus.
constexpr int kSortOrder = 100;
// Both panels stay under 640 reference units tall, so that they fit a landscape screen too.
constexpr Vec2 kPauseSize{440, 560};
constexpr Vec2 kSettingsSize{520, 620};
constexpr Vec2 kButtonSize{360, 78};
// The settings' buttons in pairs: two of these side by side fill the panel's width within its frame.
constexpr Vec2 kHalfButton{236, 78};
constexpr float kHalfX = 122;
// The pause panel's parts hang from its top edge, so that without the menu button it simply ends
// one button earlier.
const Vec2 kTop{0.5f, 1};
constexpr float kPauseShortHeight = 460;
const Color kDim{0, 0, 0, 0.55f};
const Color kPanel{0.04f, 0.06f, 0.12f, 1};
const Color kGold = Color::Rgb(255, 215, 80);
const Color kCaption{0.75f, 0.82f, 0.95f, 1};
const Color kBlue = Color::Rgb(60, 120, 200);
const Color kGreen = Color::Rgb(60, 170, 80);
const Color kGrey = Color::Rgb(90, 100, 120);

// A full-screen dimmer that also keeps presses off the game below, with a framed panel on it.
eng::SceneObject& Backdrop(eng::SceneObject& canvas, const std::string& name, const std::string& panelName, Vec2 size,
                           eng::SceneObject*& panelOut) {
    eng::SceneObject& dim = canvas.GetScene().Create(name, &canvas);
    dim.Add<eng::RectTransform>().Stretch();
    dim.Add<eng::Image>().color = kDim;
    eng::SceneObject& panel = ui::Panel(dim, panelName, kCentre, {0, 0}, size, kPanel, 28);
    panel.Get<eng::Image>()->outline = {1, 1, 1, 0.6f};
    panel.Get<eng::Image>()->outlineWidth = 3;
    panelOut = &panel;
    return dim;
}

eng::Text& Title(eng::SceneObject& panel, const std::string& name, float y, const std::string& text) {
    eng::Text& t = ui::Label(panel, name, kCentre, {0, y}, {400, 70}, 52, kGold, TextAlign::Center, text);
    t.bold = true;
    return t;
}

eng::Text& ButtonLabel(eng::Button& b) { return *b.Object().FindChild(b.Object().name + "Label")->Get<eng::Text>(); }

eng::Slider& VolumeSlider(eng::SceneObject& panel, const std::string& name, float y) {
    eng::Slider& s = ui::Bar(panel, name, kCentre, {0, y}, {440, 40}, {0, 0, 0, 0.6f}, kGold);
    s.minValue = 0;
    s.maxValue = 100;
    s.interactable = true;
    s.Object().Get<eng::Image>()->raycastTarget = true;  // the bar takes the press that drags it
    return s;
}

// The pause overlay: resume, sound, settings and quit to menu. Hidden until the game pauses.
void BuildPauseOverlay(eng::SceneObject& root, PauseMenu& menu) {
    eng::SceneObject* panel = nullptr;
    eng::SceneObject& overlay = Backdrop(root, "PauseOverlay", "PausePanel", kPauseSize, panel);
    menu.overlay = &overlay;
    eng::Text& paused = Title(*panel, "PausedTitle", 0, "Paused");
    paused.Object().Get<eng::RectTransform>()->Place(kTop, {0, -75}, {400, 70});
    auto& resume = ui::ButtonWithLabel(*panel, "ResumeButton", kTop, {0, -180}, kButtonSize, "Resume", kGreen);
    resume.onClick = [&menu] { menu.Resume(); };
    resume.padDefault = resume.padBack = true;
    auto& sound = ui::ButtonWithLabel(*panel, "PauseSoundButton", kTop, {0, -280}, kButtonSize, "Sound: On", kBlue);
    sound.onClick = [&menu] { menu.ToggleSound(); };
    menu.soundLabel = &ButtonLabel(sound);
    auto& open = ui::ButtonWithLabel(*panel, "SettingsButton", kTop, {0, -380}, kButtonSize, "Settings", kBlue);
    open.onClick = [&menu] { menu.OpenSettings(); };
    auto& quit = ui::ButtonWithLabel(*panel, "QuitToMenuButton", kTop, {0, -480}, kButtonSize, "Quit to menu", kGrey);
    quit.onClick = [&menu] { menu.QuitToMenu(); };
    menu.quitToMenuButton = &quit.Object();
    menu.pausePanel = panel->Get<eng::RectTransform>();
    menu.shortPanelHeight = kPauseShortHeight;
    overlay.SetActive(false);
}

// The settings panel: the two volumes, fullscreen and the tutorials' reset. Hidden until opened.
void BuildSettingsPanel(eng::SceneObject& root, Settings& settings) {
    eng::SceneObject* panel = nullptr;
    eng::SceneObject& settingsDim = Backdrop(root, "SettingsPanel", "SettingsFrame", kSettingsSize, panel);
    settings.panel = &settingsDim;
    Title(*panel, "SettingsTitle", 250, "Settings");
    ui::Label(*panel, "MusicVolumeCaption", kCentre, {-110, 178}, {220, 40}, 30, kCaption, TextAlign::Left, "Music");
    settings.musicValueText = &ui::Label(*panel, "MusicVolumeValue", kCentre, {110, 178}, {220, 40}, 30, {1, 1, 1, 1},
                                         TextAlign::Right, "100%");
    settings.musicSlider = &VolumeSlider(*panel, "MusicVolume", 132);
    ui::Label(*panel, "EffectsVolumeCaption", kCentre, {-110, 72}, {220, 40}, 30, kCaption, TextAlign::Left, "Effects");
    settings.effectsValueText = &ui::Label(*panel, "EffectsVolumeValue", kCentre, {110, 72}, {220, 40}, 30,
                                           {1, 1, 1, 1}, TextAlign::Right, "100%");
    settings.effectsSlider = &VolumeSlider(*panel, "EffectsVolume", 26);
    // Two switches side by side, then two actions, each half the panel wide.
    auto& full = ui::ButtonWithLabel(*panel, "FullscreenButton", kCentre, {-kHalfX, -66}, kHalfButton,
                                     "Fullscreen: Off", kBlue, 25);
    full.onClick = [&settings] { settings.ToggleFullscreen(); };
    settings.fullscreenLabel = &ButtonLabel(full);
    auto& ghost =
        ui::ButtonWithLabel(*panel, "GhostButton", kCentre, {kHalfX, -66}, kHalfButton, "Ghost: On", kBlue, 25);
    ghost.onClick = [&settings] { settings.ToggleGhost(); };
    settings.ghostLabel = &ButtonLabel(ghost);
    auto& reset = ui::ButtonWithLabel(*panel, "ResetTutorialsButton", kCentre, {-kHalfX, -156}, kHalfButton,
                                      "Reset tutorials", kBlue, 25);
    reset.onClick = [&settings] { settings.ResetTutorials(); };
    auto& report =
        ui::ButtonWithLabel(*panel, "ReportBugButton", kCentre, {kHalfX, -156}, kHalfButton, "Report a bug", kBlue, 25);
    report.onClick = [&settings] { settings.ReportBug(); };
    settings.resetNote = &ui::Label(*panel, "ResetTutorialsNote", kCentre, {0, -210}, {480, 30}, 22, kGold,
                                    TextAlign::Center, "The first-time hints will show again");
    settings.reportNote =
        &ui::Label(*panel, "ReportBugNote", kCentre, {0, -210}, {480, 30}, 22, kGold, TextAlign::Center, "");
    settings.reportNote->Object().SetActive(false);
    auto& back = ui::ButtonWithLabel(*panel, "SettingsBackButton", kCentre, {0, -262}, {240, 66}, "Back", kGreen, 30);
    back.onClick = [&settings] { settings.Close(); };
    back.padBack = true;
    settingsDim.SetActive(false);
}

}  // namespace

PauseMenu& BuildPauseAndSettings(eng::Scene& scene, Launch& launch) {
    eng::SceneObject& root = scene.Create("PauseCanvas");
    auto& canvas = root.Add<eng::Canvas>();
    canvas.sortOrder = kSortOrder;
    root.Add<eng::RectTransform>();
    auto& menu = root.Add<PauseMenu>();
    auto& settings = root.Add<Settings>();
    menu.launch = &launch;
    menu.settings = &settings;
    BuildPauseOverlay(root, menu);
    BuildSettingsPanel(root, settings);

    // The two panels stand in the middle of any screen; a landscape one too short for the settings
    // panel scales the canvas down to fit it.
    ScreenLayout::Of(scene).Add(
        canvas, [](const ScreenShape&, Vec2) {}, kSettingsSize.y + 40);

    // The main menu opens the same panel.
    menu.menuCamera = launch.MainMenuCamera;
    menu.endCamera = launch.GameCompleteCamera;
    if (eng::SceneObject* ask = scene.FindAnyByName("NewGameQuestion"))
        menu.newGameQuestion = ask->Get<NewGameQuestion>();
    if (eng::SceneObject* fromMenu = scene.FindAnyByName("MenuSettingsButton"))
        if (auto* b = fromMenu->Get<eng::Button>()) b->onClick = [&settings] { settings.Open(); };
    return menu;
}
