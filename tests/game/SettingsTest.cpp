// Settings: read back safely from a store that may have been edited by hand, applied to the audio
// and the screen, and "reset tutorials" bringing the four first-time flags back under their keys.
#include <gtest/gtest.h>

#include "game/presentation/Settings.h"
#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/window/Fullscreen.h"
#include "support/Harness.h"

namespace {

Settings& Of(GameHarness& h) { return *h.scene().FindAnyByName("PauseCanvas")->Get<Settings>(); }

TEST(Settings, StoredValuesAreReadIntoRangeAndApplied) {
    struct Case {
        int stored;
        int expected;
    };
    for (Case c : {Case{35, 35}, Case{250, 100}, Case{-5, 0}}) {
        GameHarness h;
        h.store().SetInt(Settings::kMusicKey, c.stored);
        h.store().SetString(Settings::kEffectsKey, "loud");  // not a whole number: the default
        h.store().SetInt(Settings::kFullscreenKey, 1);
        h.Build();
        h.Frames(1);
        EXPECT_EQ(Of(h).musicVolume, c.expected) << c.stored;
        EXPECT_FLOAT_EQ(eng::Audio::MusicVolume(), c.expected / 100.0f);
        EXPECT_EQ(Of(h).effectsVolume, 100);
        EXPECT_TRUE(eng::Fullscreen::Wanted());
    }
    eng::Fullscreen::Set(false);
    eng::Audio::SetMusicVolume(1);
}

TEST(Settings, ResetTutorialsTurnsTheFourFlagsBackOnAndSavesOnlyThem) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    GameManager::firstGame = GameManager::firstEBoost = GameManager::firstGlider = GameManager::firstLowFuel = false;
    GameManager::money = 77;  // not saved by the reset
    Of(h).ResetTutorials();
    EXPECT_TRUE(GameManager::firstGame && GameManager::firstEBoost && GameManager::firstGlider &&
                GameManager::firstLowFuel);
    for (const char* key : {"FirstGame", "FirstEBoost", "FirstGlider", "FirstLowFuel"})
        EXPECT_EQ(h.store().GetString(key, ""), "True") << key;
    EXPECT_FALSE(h.store().HasKey("Money"));
}

}  // namespace
