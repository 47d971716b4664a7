// Timed routines: when a wait is over, in what order routines wake, and what ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace {

using eng::Routine;
using eng::Scene;

constexpr double kFrame = Scene::kFixedStep;

struct Event {
    std::string what;
    std::int64_t frame;
    bool operator==(const Event&) const = default;
};
void PrintTo(const Event& e, std::ostream* os) { *os << e.what << "@" << e.frame; }

// Sets a flag when the routine's frame is freed (its locals are destroyed).
struct FreedFlag {
    bool* flag;
    ~FreedFlag() { *flag = true; }
};

// Runs a hook of the test at a chosen point of the frame loop.
class Hooks : public eng::Behaviour {
public:
    std::function<void(Hooks&)> onFrameStep, onLateFrameStep;
    void FrameStep() override {
        if (onFrameStep) onFrameStep(*this);
    }
    void LateFrameStep() override {
        if (onLateFrameStep) onLateFrameStep(*this);
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() { eng::Log::SetEcho(false); }

    // The frame of whichever scene is running routines (some tests run scenes of their own).
    void Note(const std::string& what) { events.push_back({what, eng::RoutineScheduler::Current()->Frame()}); }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i) scene.RunFrame(seconds, {});
    }
    std::int64_t FrameOf(const std::string& what) const {
        for (const Event& e : events)
            if (e.what == what) return e.frame;
        return -1;
    }
    std::vector<std::string> NamesIn(std::int64_t frame) const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.frame == frame) out.push_back(e.what);
        return out;
    }

    Routine WaitSeconds(double seconds, std::string name) {
        Note(name + " begins");
        co_await eng::Seconds(seconds);
        Note(name);
    }
    Routine WaitFrames(int frames, std::string name) {
        for (int i = 0; i < frames; ++i) co_await eng::NextFrame();
        Note(name);
    }
    Routine TwoWaits(double first, double second, std::string name) {
        co_await eng::Seconds(first);
        co_await eng::Seconds(second);
        Note(name);
    }
    Routine StartsOthersWhenItWakes() {
        co_await eng::NextFrame();
        Note("outer");
        WaitFrames(1, "inner after next frame");
        WaitSeconds(0, "inner after no time");
    }
    Routine SetAfter(double seconds, int* value) {
        co_await eng::Seconds(seconds);
        *value = 1;
    }
    // Notes every frame it wakes in, forever; `freed` is set when the routine is dropped.
    Routine Ticker(std::string name, bool* freed) {
        FreedFlag guard{freed};
        for (;;) {
            co_await eng::NextFrame();
            Note(name);
        }
    }

    // Flags outlive the scene, which frees any routine still waiting when it goes.
    bool freedA = false, freedB = false, freedC = false;
    std::vector<Event> events;
    Scene scene;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    WaitSeconds(0.1, "w");
    EXPECT_EQ(events, (std::vector<Event>{{"w begins", 0}}));
    EXPECT_EQ(scene.Routines().Count(), 1u);
}

// A wait ends in the first frame whose game time reaches its start plus the wait, never a frame
// late because of sums of 1/60 that fall just short, and never in the frame it started in.
TEST_F(RoutineTest, SecondsEndInTheFirstFrameThatReachesTheWait) {
    struct Case {
        double seconds;
        double frameSeconds;
        int framesLater;
    };
    const Case cases[] = {
        {0.1, kFrame, 6},  {0.15, kFrame, 9},  {kFrame, kFrame, 1},     {0.0, kFrame, 1},     {0.5, kFrame, 30},
        {1.0, kFrame, 60}, {2.5, kFrame, 150}, {0.1 + 1e-3, kFrame, 7}, {0.1, 1.0 / 30.0, 3}, {0.12, 0.05, 3},
        {0.1, 0.05, 2},    {1.0, 5.0, 3},  // a stalled frame counts as a third of a second of game time
    };
    for (int startFrame : {0, 1, 7, 59, 600, 997}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "wait " << c.seconds << " s, frames of " << c.frameSeconds
                                              << " s, started after frame " << startFrame);
            Scene local;
            for (int i = 0; i < startFrame; ++i) local.RunFrame(c.frameSeconds, {});
            // Started between frames: its clock is that of the frame that just ran.
            std::int64_t doneIn = -1;
            auto waiter = [](Scene& s, double seconds, std::int64_t* out) -> Routine {
                co_await eng::Seconds(seconds);
                *out = s.FrameCount();
            };
            waiter(local, c.seconds, &doneIn);
            for (int i = 0; i < c.framesLater + 2 && doneIn < 0; ++i) local.RunFrame(c.frameSeconds, {});
            EXPECT_EQ(doneIn, startFrame + c.framesLater);
        }
    }
}

// A wait cut short by a flag ends in the first frame after its start in which the flag is set, or
// at its time if that comes first.
TEST_F(RoutineTest, SecondsCutShortByAFlag) {
    bool flag = false;
    std::int64_t doneIn = -1;
    auto waiter = [](Scene& s, const bool* cut, std::int64_t* out) -> Routine {
        co_await eng::Seconds(1.0, cut);
        *out = s.FrameCount();
    };
    Frames(1);
    flag = true;
    waiter(scene, &flag, &doneIn);
    EXPECT_EQ(doneIn, -1) << "not in the frame it began";
    Frames(1);
    EXPECT_EQ(doneIn, 2);

    flag = false;
    doneIn = -1;
    waiter(scene, &flag, &doneIn);
    Frames(10);
    EXPECT_EQ(doneIn, -1);
    flag = true;
    Frames(1);
    EXPECT_EQ(doneIn, 13);

    flag = false;
    doneIn = -1;
    waiter(scene, &flag, &doneIn);
    Frames(60);
    EXPECT_EQ(doneIn, 73) << "unset, it is a plain wait";
}

TEST_F(RoutineTest, WaitStartedInAFrameStepCountsFromThatFrame) {
    auto& o = scene.Create("o");
    auto& hooks = o.Add<Hooks>();
    scene.Begin();
    hooks.onFrameStep = [&](Hooks& h) {
        if (scene.FrameCount() == 4) {
            h.StartRoutine(WaitSeconds(0.1, "tenth"));
            h.StartRoutine(WaitSeconds(0.15, "three twentieths"));
            h.StartRoutine(WaitSeconds(0, "no time"));
            h.StartRoutine(WaitFrames(1, "next frame"));
            h.StartRoutine(WaitFrames(3, "third frame"));
        }
    };
    Frames(20);
    EXPECT_EQ(FrameOf("tenth begins"), 4);
    EXPECT_EQ(FrameOf("tenth"), 10);
    EXPECT_EQ(FrameOf("three twentieths"), 13);
    EXPECT_EQ(FrameOf("no time"), 5);
    EXPECT_EQ(FrameOf("next frame"), 5);
    EXPECT_EQ(FrameOf("third frame"), 7);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

// Routines due in the same frame wake in the order they were started, whatever kind of wait
// brought each of them there.
TEST_F(RoutineTest, DueRoutinesWakeInTheOrderTheyWereStarted) {
    std::vector<std::function<Routine()>> starters = {
        [&] { return WaitSeconds(0.05, "seconds"); },   // due in frame 3
        [&] { return WaitFrames(3, "frames"); },        // due in frame 3
        [&] { return TwoWaits(0.02, 0.01, "mixed"); },  // the second wait starts in frame 2
    };
    std::vector<int> order = {0, 1, 2};
    do {
        Scene local;
        events.clear();
        std::vector<std::string> expected;
        for (int i : order) {
            starters[i]();
            expected.push_back(i == 0 ? "seconds" : i == 1 ? "frames" : "mixed");
        }
        events.clear();  // the "begins" notes
        for (int f = 0; f < 3; ++f) local.RunFrame(kFrame, {});
        EXPECT_EQ(NamesIn(3), expected);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(RoutineTest, DestroyingTheOwnerDropsItsRoutinesAtTheEndOfThatFrame) {
    auto& parent = scene.Create("parent");
    auto& child = scene.Create("child", &parent);
    auto& bystander = scene.Create("bystander");
    auto& parentHooks = parent.Add<Hooks>();
    auto& childHooks = child.Add<Hooks>();
    auto& bystanderHooks = bystander.Add<Hooks>();
    scene.Begin();
    parentHooks.StartRoutine(Ticker("a", &freedA));
    childHooks.StartRoutine(Ticker("b", &freedB));
    bystanderHooks.StartRoutine(Ticker("c", &freedC));
    WaitSeconds(0.2, "unowned");  // belongs to no object: nothing but its end stops it
    ASSERT_EQ(scene.Routines().Count(), 4u);

    bystanderHooks.onFrameStep = [&](Hooks&) {
        if (scene.FrameCount() == 3) scene.Destroy(parent);
    };
    Frames(3);
    // Marked, not yet gone: both tickers still woke in frame 3, and are dropped after it.
    EXPECT_EQ(FrameOf("a"), 1);
    EXPECT_TRUE(freedA);
    EXPECT_TRUE(freedB);
    EXPECT_FALSE(freedC);
    EXPECT_EQ(scene.Routines().Count(), 2u);

    Frames(12);
    auto count = [&](const std::string& name) {
        return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == name; });
    };
    EXPECT_EQ(count("a"), 3);
    EXPECT_EQ(count("b"), 3);
    EXPECT_EQ(count("c"), 15);
    EXPECT_EQ(FrameOf("unowned"), 12);
}

TEST_F(RoutineTest, RoutineStartedWhileAnotherWakesWaitsForALaterFrame) {
    StartsOthersWhenItWakes();
    Frames(4);
    EXPECT_EQ(events, (std::vector<Event>{{"outer", 1},
                                          {"inner after no time begins", 1},
                                          {"inner after next frame", 2},
                                          {"inner after no time", 2}}));
}

// Routines wake after the frame steps and before the late frame steps.
TEST_F(RoutineTest, FrameStepSeesARoutinesWorkNextFrameLateStepTheSameFrame) {
    auto& o = scene.Create("o");
    auto& hooks = o.Add<Hooks>();
    scene.Begin();
    int value = 0;
    std::int64_t seenInFrameStep = -1, seenInLateStep = -1;
    hooks.onFrameStep = [&](Hooks&) {
        if (value && seenInFrameStep < 0) seenInFrameStep = scene.FrameCount();
    };
    hooks.onLateFrameStep = [&](Hooks&) {
        if (value && seenInLateStep < 0) seenInLateStep = scene.FrameCount();
    };
    hooks.StartRoutine(SetAfter(0.05, &value));
    Frames(6);
    EXPECT_EQ(seenInLateStep, 3);
    EXPECT_EQ(seenInFrameStep, 4);
}

}  // namespace
