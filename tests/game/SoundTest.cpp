// The game's sound: the four pieces of music and the effects as rendered, the rocket packs' roar
// while a pack pushes, and the effects the game's events play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/presentation/Music.h"
#include "game/presentation/Sfx.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "game/world/Bounce.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"
#include "platform/audio/Audio.h"
#include "support/Harness.h"

namespace {

// Returns the largest absolute sample, so a swing to -0.8 counts as 0.8. An empty vector gives 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// Sums in double because a twenty second clip at 44100 Hz adds up at least 882000 small squares.
// An empty vector gives 0/0, a NaN, which fails both the lower and the upper loudness check.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// How sharply the wave bends at each sample (its second difference): a click is a bend far
// sharper than the sound around it has.
float Bend(const std::vector<float>& s, std::size_t i) {
    const std::size_t n = s.size();
    // Neighbours wrap around, so index 0 looks back to the last sample and the last index looks on
    // to sample 0. Adding n before subtracting 1 keeps the unsigned index from going below zero. A
    // steady slope 0, 0.1, 0.2 bends by 0, while the spike 0, 0.5, 0 bends by 1.
    return std::fabs(s[(i + 1) % n] - 2 * s[i] + s[(i + n - 1) % n]);
}

// The bend where the clip's end meets its start, against the sharpest bends inside it (the
// 99.9th percentile, so that one drum hit does not hide a click).
void ExpectJoinsWithoutAClick(const eng::AudioClip& clip) {
    const std::vector<float> s = clip.Floats();
    std::vector<float> bends;
    // The first and last samples are left out: their bends span the seam and must not raise the
    // limit they are measured against.
    for (std::size_t i = 1; i + 1 < s.size(); ++i) bends.push_back(Bend(s, i));
    // A full sort isn't needed: nth_element puts just this one position in its sorted place. With
    // 44100 samples there are 44098 bends, the index is 44053, and 44 bends may be sharper. The
    // clip needs at least three samples for there to be a bend to pick.
    std::nth_element(bends.begin(), bends.begin() + static_cast<std::ptrdiff_t>(bends.size() * 999 / 1000),
                     bends.end());
    const float sharp = bends[bends.size() * 999 / 1000];
    // Two bends touch the seam, one centred on each side of it, so both are checked.
    EXPECT_LE(Bend(s, 0), sharp) << clip.name;
    EXPECT_LE(Bend(s, s.size() - 1), sharp) << clip.name;
}

TEST(GameMusic, FourPiecesOfTwentySecondsOrMoreCleanLevelsAndSeamlessLoops) {
    PrepareSound();
    const GameMusic& m = Music();
    struct Piece {
        // The score is built again from its function to check its notes and loop flag, while the
        // clip refers to the rendered piece held by Music().
        Score (*score)();
        const eng::AudioClip& clip;
        const char* name;
        bool loops;
    } pieces[] = {
        {LaunchWaitingScore, m.launchWaiting, "launchWaitingMusic", true},
        {InAirScore, m.inAir, "inAirMusic", true},
        {CompleteScore, m.complete, "completeMusic", false},
        {CompleteGameScore, m.completeGame, "completeGameMusic", true},
    };
    for (const Piece& p : pieces) {
        const Score score = p.score();
        EXPECT_EQ(score.unread, 0) << p.name << ": every note and chord of the score reads";
        EXPECT_EQ(score.song.loop, p.loops) << p.name;
        EXPECT_EQ(p.clip.name, p.name);
        EXPECT_EQ(p.clip.sampleRate, 44100);
        EXPECT_GE(p.clip.Seconds(), 20.0) << p.name;
        // The checks below read the samples, so a clip that isn't ready ends the whole test here,
        // later pieces included.
        ASSERT_TRUE(p.clip.Ready()) << p.name;
        EXPECT_LE(Peak(p.clip.Floats()), 0.9f) << p.name << ": headroom, no clipping";
        // RMS follows the overall loudness where the peak follows one sample: a sine with a peak
        // of 0.2 has an RMS of about 0.14, inside the limits.
        const float rms = Rms(p.clip.Floats());
        EXPECT_GT(rms, 0.06f) << p.name << ": loud enough to hear";
        EXPECT_LT(rms, 0.3f) << p.name << ": not a wall of sound";
        if (p.loops) {
            ExpectJoinsWithoutAClick(p.clip);
        } else {
            EXPECT_LT(std::fabs(p.clip.Sample(0)), 0.01f) << p.name << " starts from silence";
            // The end must be exactly zero, while the start may be off by a little under 0.01.
            EXPECT_EQ(p.clip.Sample(p.clip.Frames() - 1), 0.0f) << p.name << " ends in silence";
        }
    }
}

TEST(GameEffects, ShortCleanSoundsAndARoarThatLoops) {
    // Running up to Count brings a new effect into these checks by itself, as long as it is listed
    // before Count.
    for (int e = 0; e < static_cast<int>(sfx::Effect::Count); ++e) {
        const auto effect = static_cast<sfx::Effect>(e);
        const eng::AudioClip& clip = sfx::Clip(effect);
        EXPECT_FALSE(clip.name.empty());
        EXPECT_GT(clip.Seconds(), 0.03) << clip.name;
        EXPECT_LT(clip.Seconds(), 1.6) << clip.name << ": an effect is over before the next one comes";
        EXPECT_LE(Peak(clip.Floats()), 0.9f) << clip.name;
        EXPECT_GT(Peak(clip.Floats()), 0.5f) << clip.name;
        // Thrust is held as a loop, so its seam matters; the other effects play once and must
        // start near zero and end on it.
        if (effect == sfx::Effect::Thrust) {
            ExpectJoinsWithoutAClick(clip);
        } else {
            EXPECT_LT(std::fabs(clip.Sample(0)), 0.05f) << clip.name;
            EXPECT_EQ(clip.Sample(clip.Frames() - 1), 0.0f) << clip.name;
        }
    }
    // Compares addresses, not contents. The event tests below rely on this, since they look up
    // playing effects by the clip's address.
    EXPECT_EQ(&sfx::Clip(sfx::Effect::Coin), &sfx::Clip(sfx::Effect::Coin)) << "rendered once";
}

TEST(GameSound, TheSceneStartsTheMenuMusicAndWiresTheClipsAndThePressSound) {
    GameHarness h;
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    const Launch& l = h.launch();
    const GameMusic& m = Music();
    EXPECT_EQ(l.launchWaitingMusic, &m.launchWaiting);
    EXPECT_EQ(l.inAirMusic, &m.inAir);
    EXPECT_EQ(l.completeMusic, &m.complete);
    EXPECT_EQ(l.completeGameMusic, &m.completeGame);
    EXPECT_EQ(l.audioSource->clip, &m.launchWaiting);
    EXPECT_TRUE(l.audioSource->IsPlaying());
    EXPECT_TRUE(l.audioSource->loop);
    EXPECT_EQ(eng::Button::pressSound.load(), &sfx::Clip(sfx::Effect::Click));
}

// A mouse floating high up without gravity, launched, steering with the pointer.
class Packs : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build();
        h.Frames(2);
        h.FloatLaunched();
        GameManager::firstLowFuel = false;
    }
    // The roar is a loop held by the mouse object, so it is read from there and not counted with
    // EffectsPlaying like the one-shot effects.
    bool Roaring() { return h.mouse().Get<eng::EffectLoop>()->IsOn(); }
    GameHarness h;
};

// The steps share one scene and build on each other: the pointer pressed on the right stays down
// to the end, so each later change in the roar comes from the one thing that step alters.
TEST_F(Packs, RoarOnlyWhileAPackPushes) {
    Launch& l = h.launch();
    EXPECT_FALSE(Roaring());
    h.input().PointerDown({40, 500});
    h.Frames(1);
    EXPECT_TRUE(Roaring()) << "the left pack";
    h.input().PointerUp({40, 500});
    h.Frames(1);
    EXPECT_FALSE(Roaring()) << "let go";
    h.input().PointerDown({600, 500});
    h.Frames(1);
    EXPECT_TRUE(Roaring()) << "the right pack";
    h.input().PointerMove({320, 500});
    h.Frames(1);
    EXPECT_FALSE(Roaring()) << "the middle column pushes neither";

    // Back over the right pack first, so that the empty tank alone explains the silence.
    h.input().PointerMove({600, 500});
    l.currentfuel = 0;
    h.Frames(1);
    EXPECT_FALSE(Roaring()) << "an empty tank pushes nothing";

    // Refilled before the glider opens, or the empty tank would still be what keeps the packs
    // quiet.
    l.currentfuel = 50000;
    l.glider->SetActive(true);
    h.Frames(1);
    EXPECT_FALSE(Roaring()) << "the glider steers without the packs";
    l.glider->SetActive(false);
    h.Frames(1);
    EXPECT_TRUE(Roaring());
    h.scene().SetPaused(true);
    // No frame runs between pausing and this check, so the pause itself has to stop the loop.
    EXPECT_FALSE(Roaring()) << "silent under the pause menu, though the pointer is still down";
    h.scene().SetPaused(false);
    h.Frames(1);
    EXPECT_TRUE(Roaring());

    l.rb->SetPosition({0, 2});
    h.Frames(1);
    EXPECT_FALSE(Roaring()) << "on the ground";
}

TEST_F(Packs, EventsPlayTheirEffects) {
    Launch& l = h.launch();
    using sfx::Effect;
    const eng::Vec3 away{300, 4000, -1};
    // Copies an object of the scene to a fixed spot and runs one frame before handing it over. The
    // cases then call its trigger directly instead of waiting for a collision.
    auto copy = [&](eng::SceneObject* original) -> eng::SceneObject& {
        eng::SceneObject& o = h.scene().Instantiate(*original, away);
        h.Frames(1);
        return o;
    };
    eng::Collider& mouse = *h.mouse().Get<eng::Collider>();
    struct Case {
        const char* what;
        std::function<void()> act;
        Effect effect;
        bool plays;
    } cases[] = {
        {"a coin", [&] { copy(l.goldCoin).Get<CollectMoney>()->TriggerEntered(mouse); }, Effect::Coin, true},
        {"the spaceman", [&] { copy(l.spaceman).Get<CollectSpaceman>()->TriggerEntered(mouse); }, Effect::Spaceman,
         true},
        {"a falling mouse on a platform",
         [&] {
             // Set before the copy is made, because the copy runs a frame. Only the sign of the
             // vertical speed differs from the rising case below.
             l.rb->SetVelocity({0, -100});
             copy(l.mediumPlatform).Get<Bounce>()->TriggerEntered(mouse);
         },
         Effect::Bounce, true},
        {"a rising mouse through a platform",
         [&] {
             l.rb->SetVelocity({0, 100});
             copy(l.mediumPlatform).Get<Bounce>()->TriggerEntered(mouse);
         },
         Effect::Bounce, false},
        {"a purchase",
         [&] {
             GameManager::money = 1e9;
             l.items.front()->PurchasedItem(false);
         },
         Effect::Purchase, true},
        {"a purchase that cannot be paid",
         [&] {
             GameManager::money = 0;
             l.items.front()->PurchasedItem(false);
         },
         Effect::Purchase, false},
        {"the glider",
         [&] {
             l.gliderThisRound = 1;
             l.OnSwipeUp();
         },
         Effect::Glider, true},
        {"the e-boost",
         [&] {
             l.eBoostThisRound = 1;
             l.OnSwipeDown();
         },
         Effect::EBoost, true},
        {"an e-boost with none left",
         [&] {
             l.eBoostThisRound = 0;
             // Cleared because the case before may leave a boost running; the silence must come
             // from having none left.
             l.usingEboost = false;
             l.OnSwipeDown();
         },
         Effect::EBoost, false},
    };
    // The cases run in order on one scene, so each sets the state it depends on first.
    for (const Case& c : cases) {
        // Clears what earlier cases left playing; otherwise the bounce of the falling mouse could
        // be counted in the rising case.
        eng::Audio::StopEffects();
        c.act();
        // An exact count, so an effect started twice by one event fails as well.
        EXPECT_EQ(eng::Audio::EffectsPlaying(&sfx::Clip(c.effect)), c.plays ? 1 : 0) << c.what;
    }
}

TEST(GameSound, EveryUsableButtonClicksAndAnUnusableOneIsSilent) {
    GameHarness h;
    h.Build(GameHarness::View::Menu);
    h.Frames(2);
    Launch& l = h.launch();
    const eng::AudioClip* click = &sfx::Clip(sfx::Effect::Click);
    eng::Audio::StopEffects();
    l.btnNewGame->interactable = false;
    // The click is still reported as taken by a button that can't be used, so the silence isn't
    // due to a missed button.
    EXPECT_TRUE(h.scene().ClickUi(l.btnNewGame->Object()));
    EXPECT_EQ(eng::Audio::EffectsPlaying(click), 0);
    // The same button is used again, leaving the interactable flag as the only difference between
    // silence and a click.
    l.btnNewGame->interactable = true;
    h.scene().ClickUi(l.btnNewGame->Object());
    EXPECT_EQ(eng::Audio::EffectsPlaying(click), 1) << "no handler of the game plays it: the engine does";
}

}  // namespace
