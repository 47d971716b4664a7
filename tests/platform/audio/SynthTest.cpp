// The sequencer: how patterns and chord names read, and how a song renders: a loop that is one
// period of its own endless repetition, a song that plays once and ends in silence, the same
// samples on any thread.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

#include "platform/audio/Sequencer.h"

namespace {

using namespace eng::synth;

TEST(Pattern, TokensBecomeNotesHeldRestedAndAccented) {
    Track t;
    const int unread = AddPattern(t, 4, 0.5, "c4 - e4 . | f#3 bb2! x? X - q9 a#", 0.8f, 12);
    EXPECT_EQ(unread, 2) << "q9 and an octave-less a#";
    struct Expect {
        double beat, length;
        float pitch, velocity;
    } expect[] = {
        {4.0, 1.0, 72, 0.8f},         // c4 held a step, transposed an octave
        {5.0, 0.5, 76, 0.8f},         // e4, then a rest
        {6.0, 0.5, 66, 0.8f},         // f#3: the bar mark took no time
        {6.5, 0.5, 58, 1.0f},         // bb2 (a flat, not b), accented past full: capped at 1
        {7.0, 0.5, 72, 0.8f * 0.6f},  // a soft hit
        {7.5, 1.0, 72, 1.0f},         // an accented hit held
    };
    ASSERT_EQ(t.notes.size(), std::size(expect));
    for (std::size_t i = 0; i < t.notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(t.notes[i].beat, expect[i].beat) << i;
        EXPECT_DOUBLE_EQ(t.notes[i].length, expect[i].length) << i;
        EXPECT_EQ(t.notes[i].pitch, expect[i].pitch) << i;
        EXPECT_FLOAT_EQ(t.notes[i].velocity, expect[i].velocity) << i;
    }
    Track rests;
    EXPECT_EQ(AddPattern(rests, 0, 1, "- . - b3"), 0);
    ASSERT_EQ(rests.notes.size(), 1u) << "a hold after a rest holds nothing";
    EXPECT_EQ(rests.notes[0].beat, 3);
    EXPECT_EQ(AddPattern(rests, 0, 1, "b"), 1) << "a note needs its octave";
}

TEST(Pattern, ChordNamesAndCloseVoicing) {
    struct Case {
        const char* name;
        std::vector<int> notes;  // root in octave 4
    } cases[] = {
        {"C", {60, 64, 67}},
        {"Am7", {69, 72, 76, 79}},
        {"Bbmaj7", {70, 74, 77, 81}},
        {"F#m", {66, 69, 73}},
        {"Csus4", {60, 65, 67}},
        {"B7", {71, 75, 78, 81}},
        {"Bdim", {71, 74, 77}},
        {"C6", {60, 64, 67, 69}},
        {"Dsus2", {62, 64, 69}},
        {"H", {}},
        {"Cmaj9", {}},
        {"", {}},
        {"am", {}},  // chords are named with capitals, notes in lower case
    };
    for (const Case& c : cases) EXPECT_EQ(ChordNotes(c.name, 4), c.notes) << c.name;
    EXPECT_EQ(ChordNotes("G", 2), (std::vector<int>{43, 47, 50}));
    // Folded into one octave from the lowest note: F major from C4 is C4 F4 A4.
    EXPECT_EQ(CloseVoicing(ChordNotes("F", 4), 60), (std::vector<int>{60, 65, 69}));
    EXPECT_EQ(CloseVoicing({48, 60, 64}, 60), (std::vector<int>{60, 64})) << "doubled notes once";

    Track t;
    EXPECT_EQ(AddChords(t, 0, 2, "C - Xm G", 55), 1);
    ASSERT_EQ(t.notes.size(), 6u);
    EXPECT_EQ(t.notes[0].length, 4) << "'-' holds the whole chord";
    EXPECT_EQ(t.notes[3].beat, 6);
}

// A small song that shows every way a loop could click: a pad held over the end, a pluck whose
// tail rings past it, a drum, and the echo.
Song Fixture(bool loop) {
    Song s;
    s.name = "fixture";
    s.bpm = 120;
    s.bars = 2;
    s.loop = loop;
    s.tail = 1;
    s.peak = 0;  // the level as mixed, to compare renders
    Track pad;
    pad.instrument.voice = Voice::Pad;
    pad.echo = 0.5f;
    AddPattern(pad, 4, 4, "e4", 0.8f);        // beats 4-8, and its release rings past the end
    pad.notes.push_back({7.5, 2, 60, 0.7f});  // held over the end itself
    Track pluck;
    pluck.instrument = {Voice::Pluck, {0.002f, 0, 1, 0.3f}, 0.6f};
    pluck.echo = 0.4f;
    AddPattern(pluck, 0, 1, "c5 e5 g5 c6 g5 e5 c5 g4");
    Track kick;
    kick.instrument.voice = Voice::Kick;
    AddPattern(kick, 0, 2, "x x x x");
    s.tracks = {pad, pluck, kick};
    return s;
}

// The same song written out `times` times in a row, played once with no tail.
Song Repeated(const Song& loop, int times) {
    Song s = loop;
    s.loop = false;
    s.tail = 0;
    s.bars = loop.bars * times;
    for (Track& t : s.tracks) {
        std::vector<Note> notes;
        for (int k = 0; k < times; ++k)
            for (Note n : t.notes) {
                n.beat += k * loop.Beats();
                notes.push_back(n);
            }
        t.notes = notes;
    }
    return s;
}

TEST(Render, ALoopIsOnePeriodOfItsEndlessRepetitionSoItJoinsWithoutAClick) {
    const std::vector<float> loop = RenderSamples(Fixture(true));
    const std::vector<float> line = RenderSamples(Repeated(Fixture(true), 4));
    const std::size_t n = loop.size();
    ASSERT_EQ(n, static_cast<std::size_t>(4 * kRate)) << "two bars at 120 to the minute";
    ASSERT_EQ(line.size(), 4 * n);
    // The third time round, everything before has rung into it and nothing after is cut yet.
    float worst = 0;
    for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(loop[i] - line[2 * n + i]));
    EXPECT_LT(worst, 1e-4f);
    EXPECT_GT(std::fabs(loop[0]), 0.01f) << "the start carries what rings over the end";
}

TEST(Render, APieceThatPlaysOnceRingsOutToSilenceAtItsPeak) {
    Song once = Fixture(false);
    once.peak = 0.85f;
    const eng::AudioClip clip = Render(once);
    ASSERT_EQ(clip.Frames(), static_cast<std::size_t>(5 * kRate)) << "two bars and a second of ring";
    EXPECT_DOUBLE_EQ(clip.Seconds(), 5.0);
    EXPECT_EQ(clip.Sample(clip.Frames() - 1), 0.0f);
    float peak = 0;
    for (float s : clip.Floats()) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.85f, eng::AudioClip::kScale) << "16-bit samples";
    EXPECT_EQ(clip.name, "fixture");
    // Rendered later, the same clip: its length known at once, its samples when prepared.
    const eng::AudioClip later = RenderLater(once);
    EXPECT_EQ(later.Frames(), clip.Frames());
    EXPECT_FALSE(later.Ready());
    eng::Audio::Prepare(later);
    ASSERT_TRUE(later.Ready());
    EXPECT_EQ(later.Floats(), clip.Floats());
}

TEST(Render, GivesTheSameSamplesOnAnyThread) {
    const std::vector<float> here = RenderSamples(Fixture(true));
    std::vector<std::future<std::vector<float>>> there;
    for (int i = 0; i < 4; ++i)
        there.push_back(std::async(std::launch::async, [] { return RenderSamples(Fixture(true)); }));
    for (auto& f : there) EXPECT_EQ(f.get(), here);
}

}  // namespace
