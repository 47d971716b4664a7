// The mixer, heard through Audio::Mix as the device would hear it: music, effects, the looping
// effect voice, the two volumes and the global pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/scene/Scene.h"

namespace {

using eng::Audio;
using eng::AudioClip;

constexpr float kG = Audio::kMasterGain;
// Clips hold 16-bit samples: a constant of the test is within half a step of what it says, and a
// mix of a few of them within a few steps.
constexpr float kStep = 4 * AudioClip::kScale;

std::vector<float> Mix(std::size_t n) {
    std::vector<float> out(n, 123.0f);  // Mix writes over whatever is there
    Audio::Mix(out.data(), n);
    return out;
}

AudioClip Constant(float value, std::size_t n) { return AudioClip{"constant", 44100, std::vector<float>(n, value)}; }

float LargestStep(const std::vector<float>& s) {
    float m = 0;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::SetPaused(false);
        Audio::SetMusicVolume(1);
        Audio::SetEffectsVolume(1);
        Audio::StopEffects();
        Settle();
    }
    // The test's clips are gone by now: nothing may mix them again.
    void TearDown() override {
        Audio::StopEffects();
        Audio::SetPaused(false);
        Audio::SetMusicVolume(1);
        Audio::SetEffectsVolume(1);
    }
    // Lets every ramp reach where it is going.
    static void Settle() { Mix(2 * Audio::kRampSamples); }

    eng::Scene scene;
    eng::MusicPlayer& player = scene.Create("Music").Add<eng::MusicPlayer>();
};

TEST_F(Mixer, MusicLoopsSeamlesslyAcrossAnyBufferSizeAndAClipThatEndsStops) {
    AudioClip clip{"steps", 44100, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}};
    player.clip = &clip;
    player.loop = true;
    player.Play();
    std::vector<float> out;
    for (std::size_t n : {3, 7, 64, 1001}) {
        std::vector<float> part = Mix(n);
        out.insert(out.end(), part.begin(), part.end());
    }
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], kG * clip.Sample(i % 5)) << "sample " << i;
    EXPECT_TRUE(player.IsPlaying());

    player.Stop();
    Settle();
    player.loop = false;
    player.Play();
    std::vector<float> once = Mix(8);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(once[i], i < 5 ? kG * clip.Sample(i) : 0.0f) << i;
    EXPECT_FALSE(player.IsPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(player.Cursor(), 0u);
}

TEST_F(Mixer, EffectsSoundTogetherOverTheMusicEachThroughItsOwnVolume) {
    AudioClip music = Constant(0.25f, 48000), ring = Constant(0.1f, 4000), chime = Constant(0.05f, 4000);
    player.clip = &music;
    player.Play();
    Audio::SetMusicVolume(0.5f);
    Settle();

    Audio::PlayEffect(&ring);
    Audio::PlayEffect(&ring);  // before it has sounded: one ring, not two
    Audio::PlayEffect(&chime, 0.5f);
    Audio::PlayEffect(nullptr);
    Audio::PlayEffect(&chime, 0);  // silent asks are no voices
    EXPECT_EQ(Audio::EffectsPlaying(&ring), 1);
    EXPECT_EQ(Audio::EffectsPlaying(), 2);
    for (float s : Mix(64)) ASSERT_NEAR(s, kG * (0.25f * 0.5f + 0.1f + 0.05f * 0.5f), kStep);

    Audio::PlayEffect(&ring);  // once the first has begun, a second one joins it
    EXPECT_EQ(Audio::EffectsPlaying(&ring), 2);

    Audio::SetEffectsVolume(0);
    Settle();
    for (float s : Mix(64)) ASSERT_NEAR(s, kG * 0.25f * 0.5f, kStep) << "effects muted, music on";
    Audio::SetMusicVolume(0);
    Audio::SetEffectsVolume(1);
    Settle();
    EXPECT_NEAR(Mix(1)[0], kG * (0.1f + 0.1f + 0.05f * 0.5f), kStep) << "music muted, the effects sound";
    Mix(4000);
    EXPECT_EQ(Audio::EffectsPlaying(), 0) << "effects end with their clips";
    EXPECT_TRUE(player.IsPlaying()) << "a muted player goes on playing";
}

TEST_F(Mixer, ALoudMixBendsBelowFullScaleInsteadOfClipping) {
    AudioClip loud = Constant(1.0f, 8000), other = Constant(0.9f, 8000), third = Constant(-0.9f, 8000);
    player.clip = &loud;
    player.Play();
    Audio::PlayEffect(&other);
    Audio::PlayEffect(&other, 0.99f);  // merged into the first
    std::vector<float> out = Mix(256);
    for (float s : out) {
        ASSERT_LE(s, 1.0f);
        ASSERT_GT(s, 0.9f);
    }
    Audio::PlayEffect(&third);
    Audio::PlayEffect(&third, 0.9f);
    Mix(1);
    for (float s : Mix(256)) ASSERT_LE(std::fabs(s), 1.0f);
}

TEST_F(Mixer, VolumesStayBetweenZeroAndOneAndIgnoreNonsense) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, expect;
    } cases[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {0.6f, 0.6f}, {nan, 0.6f}, {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : cases) {
        Audio::SetMusicVolume(c.set);
        Audio::SetEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(Audio::MusicVolume(), c.expect) << c.set;
        EXPECT_FLOAT_EQ(Audio::EffectsVolume(), c.expect) << c.set;
    }
}

TEST_F(Mixer, TheGlobalPauseFadesEverythingOutHoldsItsPlaceAndResumes) {
    AudioClip music = Constant(0.2f, 100000), ring = Constant(0.1f, 100000), roar = Constant(0.05f, 1000);
    player.clip = &music;
    player.Play();
    Audio::PlayEffect(&ring);
    eng::EffectLoop& packs = scene.Create("Packs").Add<eng::EffectLoop>();
    packs.clip = &roar;
    packs.SetOn(true);
    Settle();
    const float full = kG * (0.2f + 0.1f + 0.05f);
    EXPECT_NEAR(Mix(1)[0], full, kStep);

    Audio::SetPaused(true);
    EXPECT_TRUE(Audio::Paused());
    std::vector<float> fading = Mix(2 * Audio::kRampSamples);
    EXPECT_LE(LargestStep(fading), full / Audio::kRampSamples * 1.01f) << "a fade, not a click";
    EXPECT_EQ(fading.back(), 0.0f);
    const std::size_t held = player.Cursor();
    for (float s : Mix(10000)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(player.Cursor(), held) << "a pause holds the place";
    EXPECT_EQ(Audio::EffectsPlaying(&ring), 1) << "and the effect waits with it";
    AudioClip coin = Constant(0.5f, 100);
    Audio::PlayEffect(&coin);
    EXPECT_EQ(Audio::EffectsPlaying(&coin), 0) << "a silenced game starts nothing to ring out later";

    Audio::SetPaused(false);
    std::vector<float> back = Mix(2 * Audio::kRampSamples);
    EXPECT_LE(LargestStep(back), full / Audio::kRampSamples * 1.01f);
    EXPECT_NEAR(back.back(), full, kStep);
    EXPECT_EQ(player.Cursor(), held + 2 * Audio::kRampSamples);
}

TEST_F(Mixer, StoppingOrChangingTheMusicFadesInsteadOfCutting) {
    AudioClip a = Constant(0.5f, 100000), b = Constant(-0.25f, 100000);
    player.clip = &a;
    player.Play();
    Mix(100);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    std::vector<float> out = Mix(2 * Audio::kRampSamples);
    EXPECT_NEAR(out.front(), kG * 0.5f, 0.01f);
    EXPECT_LE(LargestStep(out), kG * 0.5f / Audio::kRampSamples * 1.01f);
    EXPECT_EQ(out.back(), 0.0f);

    player.Play();
    Mix(100);
    player.clip = &b;
    player.Play();  // from one piece to the next: a crossfade
    out = Mix(2 * Audio::kRampSamples);
    EXPECT_LE(LargestStep(out), kG * 0.75f / Audio::kRampSamples * 1.01f);
    EXPECT_NEAR(out.back(), kG * -0.25f, kStep);

    player.clip = nullptr;
    player.Play();  // nothing to play: silence, not a crash
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(Mixer, TheLoopingVoiceFadesInAndOutGoesOnWhereItStoppedAndFallsSilentWhenHidden) {
    std::vector<float> rising(1000);
    for (std::size_t i = 0; i < rising.size(); ++i) rising[i] = 0.2f + 0.0001f * static_cast<float>(i);
    AudioClip roar{"roar", 44100, rising};
    eng::SceneObject& mouse = scene.Create("Mouse");
    eng::EffectLoop& packs = mouse.Add<eng::EffectLoop>();
    packs.clip = &roar;
    packs.gain = 0.5f;
    EXPECT_FALSE(packs.IsOn());
    for (float s : Mix(64)) ASSERT_EQ(s, 0.0f) << "off until switched on";

    packs.SetOn(true);
    std::vector<float> in = Mix(Audio::kRampSamples + 200);
    EXPECT_LT(std::fabs(in.front()), 0.01f) << "it fades in";
    const std::size_t i = Audio::kRampSamples + 100;
    EXPECT_FLOAT_EQ(in[i], kG * 0.5f * roar.Sample(i % roar.Frames()));

    packs.SetOn(false);
    std::vector<float> out = Mix(2 * Audio::kRampSamples);
    EXPECT_LE(LargestStep(out), 0.01f);
    EXPECT_EQ(out.back(), 0.0f);
    packs.SetOn(true);
    Settle();
    // The clip went on from where it faded out, round and round.
    const std::size_t played = in.size() + Audio::kRampSamples + 2 * Audio::kRampSamples;
    EXPECT_FLOAT_EQ(Mix(1)[0], kG * 0.5f * roar.Sample(played % roar.Frames()));

    mouse.SetActive(false);
    EXPECT_FALSE(packs.IsOn()) << "a hidden object makes no sound";
}

// A clip made on first need: its length is known at once and it plays (a headless run's dump sees
// it playing), but without a device nothing renders it and the mix waits at its start; once
// prepared (once, however many ask at the same time) it sounds from its first sample.
TEST_F(Mixer, AClipMadeOnFirstNeedWaitsSilentlyUntilPreparedAndRendersOnce) {
    std::atomic<int> renders{0};
    AudioClip later = AudioClip::Deferred("later", 44100, 300, [&renders] {
        renders.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // long enough for the askers to meet
        return std::vector<float>(300, 0.5f);
    });
    EXPECT_EQ(later.Frames(), 300u);
    EXPECT_FALSE(later.Ready());
    player.clip = &later;
    player.loop = false;
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    for (float s : Mix(1000)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(player.Cursor(), 0u) << "it waits at its start";
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(renders.load(), 0) << "no device: nothing rendered";

    std::vector<std::thread> askers;
    for (int i = 0; i < 3; ++i) askers.emplace_back([&later] { Audio::Prepare(later); });
    Audio::PrepareSoon(later);
    for (auto& t : askers) t.join();
    Audio::FinishPreparing();
    EXPECT_EQ(renders.load(), 1);
    ASSERT_TRUE(later.Ready());
    std::vector<float> out = Mix(400);
    EXPECT_NEAR(out[0], kG * 0.5f, kStep) << "from its first sample";
    EXPECT_EQ(out[300], 0.0f);
    EXPECT_FALSE(player.IsPlaying());
}

// 16-bit samples: within half a step of the floats they were made from, clipped to full scale.
TEST(AudioClips, SixteenBitSamplesFollowTheirFloatsAndClip) {
    const std::vector<float> in = {0.0f, 0.5f, -0.5f, 1e-6f, 0.999f, 1.0f, -1.0f, 3.0f, -3.0f};
    const AudioClip clip{"c", 44100, in};
    ASSERT_EQ(clip.Frames(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(clip.Sample(i), std::clamp(in[i], -1.0f, 1.0f), 0.5f * AudioClip::kScale) << in[i];
    EXPECT_EQ(clip.Sample(in.size()), 0.0f) << "past the end";
}

TEST(AudioLifetime, PlayersAndLoopsLeaveTheMixWithTheirScene) {
    AudioClip music{"music", 44100, std::vector<float>(1000, 0.3f)};
    {
        eng::Scene scene;
        auto& player = scene.Create("Music").Add<eng::MusicPlayer>();
        player.clip = &music;
        player.Play();
        auto& packs = scene.Create("Mouse").Add<eng::EffectLoop>();
        packs.clip = &music;
        packs.SetOn(true);
        eng::SceneObject& second = scene.Create("Second");
        second.Add<eng::MusicPlayer>();
        scene.Destroy(second);
        scene.RunFrame(1.0 / 60, {});
    }
    std::vector<float> out(512);
    Audio::Mix(out.data(), out.size());
    for (float s : out) ASSERT_EQ(s, 0.0f);
}

}  // namespace
