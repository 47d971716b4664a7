/*
 * Holds the player's options, applies them to the audio and the window, and writes each change to
 * the store at once. Started loads and applies the stored values; after that each setter updates
 * its field, stores it and calls Show, which refreshes the whole panel from the fields. Open and
 * Close are tied together by a callback, and the bug report and the hint reset each leave a note
 * on the panel.
 */
#include "game/presentation/Settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/replay/BugReport.h"
#include "platform/replay/Outside.h"
#include "platform/store/Prefs.h"
#include "platform/window/Fullscreen.h"

namespace {
// Rounds first, then limits: 49.6 becomes 50, and 130 becomes 100.
int Percent(float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 100); }
std::string PercentText(int v) { return std::to_string(v) + "%"; }
}  // namespace

void Settings::Started() {
    eng::KeyValueStore& store = eng::Prefs::Store();
    // A hand-edited file may hold anything: out-of-range values are brought into range.
    musicVolume = std::clamp(store.GetInt(kMusicKey, 100), 0, 100);
    effectsVolume = std::clamp(store.GetInt(kEffectsKey, 100), 0, 100);
    fullscreen = store.GetInt(kFullscreenKey, 0) != 0;
    ghost = store.GetInt(kGhostKey, 1) != 0;
    eng::Audio::SetMusicVolume(static_cast<float>(musicVolume) / 100.0f);
    eng::Audio::SetEffectsVolume(static_cast<float>(effectsVolume) / 100.0f);
    eng::Fullscreen::Set(fullscreen);
    if (musicSlider) musicSlider->onValueChanged = [this](float v) { SetMusicVolume(v); };
    if (effectsSlider) effectsSlider->onValueChanged = [this](float v) { SetEffectsVolume(v); };
    Show();
}

void Settings::FrameStep() {
    if (GetScene().Input().KeyWentDown(eng::Key::F11)) ToggleFullscreen();
    // A screen that refused to switch leaves the wish where it was: show and keep what is true.
    if (fullscreen != eng::Fullscreen::Wanted()) {
        fullscreen = eng::Fullscreen::Wanted();
        eng::Prefs::Store().SetInt(kFullscreenKey, fullscreen ? 1 : 0);
        Show();
    }
}

void Settings::Open(std::function<void()> onClose) {
    // Opening again before Close replaces the callback without running the earlier one. Both notes
    // start hidden, so a result from an earlier visit does not linger.
    onClose_ = std::move(onClose);
    if (resetNote) resetNote->Object().SetActive(false);
    if (reportNote) reportNote->Object().SetActive(false);
    Show();
    if (panel) panel->SetActive(true);
}

void Settings::Close() {
    // Past this check the panel is known to exist. It is hidden before the callback runs, so the
    // callback already finds IsOpen false, and a callback runs at most once per Open.
    if (!IsOpen()) return;
    panel->SetActive(false);
    if (auto done = std::move(onClose_)) done();
    onClose_ = nullptr;
}

bool Settings::IsOpen() const { return panel && panel->ActiveSelf(); }

void Settings::SetMusicVolume(float percent) {
    musicVolume = Percent(percent);
    eng::Audio::SetMusicVolume(static_cast<float>(musicVolume) / 100.0f);
    eng::Prefs::Store().SetInt(kMusicKey, musicVolume);
    Show();
}

void Settings::SetEffectsVolume(float percent) {
    effectsVolume = Percent(percent);
    eng::Audio::SetEffectsVolume(static_cast<float>(effectsVolume) / 100.0f);
    eng::Prefs::Store().SetInt(kEffectsKey, effectsVolume);
    Show();
}

void Settings::ToggleFullscreen() {
    fullscreen = !fullscreen;
    eng::Fullscreen::Set(fullscreen);
    eng::Prefs::Store().SetInt(kFullscreenKey, fullscreen ? 1 : 0);
    Show();
}

void Settings::ToggleGhost() {
    ghost = !ghost;
    eng::Prefs::Store().SetInt(kGhostKey, ghost ? 1 : 0);
    Show();
}

void Settings::ReportBug() {
    // Where the report went is read from outside the game: a replay shows what the run was told,
    // and writes no report of its own.
    const std::optional<std::string> outcome = eng::replay::ReadOutside("bug-report", [] {
        std::string error;
        const std::optional<std::string> path = eng::replay::ReportThisRun(kKeyPrefix, error);
        // One string carries both outcomes: its first character is 1 or 0, and the rest is the
        // path or the error.
        return std::optional<std::string>(path ? "1" + *path : "0" + error);
    });
    // A missing or empty outcome counts as not saved, with an empty reason.
    const bool saved = outcome && !outcome->empty() && (*outcome)[0] == '1';
    const std::string rest = outcome && !outcome->empty() ? outcome->substr(1) : "";
    eng::Log::Write(saved ? "bug report: " + rest : "bug report: not saved (" + rest + ")");
    if (resetNote) resetNote->Object().SetActive(false);
    if (!reportNote) return;
    // The panel shows just the file name; the log line above has the whole path.
    reportNote->text =
        saved ? "Saved " + std::filesystem::path(rest).filename().string() : "The report could not be saved";
    reportNote->Object().SetActive(true);
}

void Settings::ResetTutorials() {
    using G = GameManager;
    // Both the flags in memory and their stored copies are set, so the two agree.
    G::firstGame = G::firstEBoost = G::firstGlider = G::firstLowFuel = true;
    // Lives until the function returns, so it spans all four writes below.
    eng::KeyValueStore::Batch batch(eng::Prefs::Store());
    Launch::SetBool("FirstGame", true);
    Launch::SetBool("FirstEBoost", true);
    Launch::SetBool("FirstLowFuel", true);
    Launch::SetBool("FirstGlider", true);
    if (reportNote) reportNote->Object().SetActive(false);
    if (resetNote) resetNote->Object().SetActive(true);
}

// The sliders are set from the whole percent, so one dragged to 49.6 settles on 50. Any part the
// scene did not supply is skipped.
void Settings::Show() {
    if (musicSlider) musicSlider->SetValue(static_cast<float>(musicVolume));
    if (effectsSlider) effectsSlider->SetValue(static_cast<float>(effectsVolume));
    if (musicValueText) musicValueText->text = PercentText(musicVolume);
    if (effectsValueText) effectsValueText->text = PercentText(effectsVolume);
    if (fullscreenLabel) fullscreenLabel->text = fullscreen ? "Fullscreen: On" : "Fullscreen: Off";
    if (ghostLabel) ghostLabel->text = ghost ? "Ghost: On" : "Ghost: Off";
}
