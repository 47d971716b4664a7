// The window's pacer: deadlines a period apart that are never left early and that a late frame
// does not make up by rushing; a still screen looked at only every so often, or when input comes.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "platform/window/FramePacer.h"

namespace {

using eng::FramePacer;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

TEST(FramePacer, FramesFollowOnAPeriodApartWithoutSpinningThePeriodAway) {
    constexpr double kPeriod = 0.01;
    FramePacer pacer;
    const double start = FramePacer::Now(), cpu = CpuSeconds();
    pacer.Next(true, kPeriod);  // the first deadline: a period from now
    std::vector<double> at;
    for (int i = 0; i < 40; ++i) {
        pacer.Next(true, kPeriod);
        at.push_back(FramePacer::Now());
    }
    for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_GE(at[i], start + (static_cast<double>(i) + 2) * kPeriod - 1e-6) << "frame " << i << " ran early";
    const double wall = at.back() - start;
    // Deadlines follow on from one another, so the rate holds even where a wait returned late.
    EXPECT_LT(wall, 3 * 41 * kPeriod) << "a loaded machine may be late, but not by periods on end";
    EXPECT_LT(CpuSeconds() - cpu, 0.3 * wall) << "the wait sleeps; it spins only at its very end";
    EXPECT_EQ(pacer.Waits(), 41u);
    EXPECT_FALSE(pacer.Still());
}

TEST(FramePacer, AFrameLateByAWholePeriodStartsTheCountAfresh) {
    constexpr double kPeriod = 0.01;
    FramePacer pacer;
    pacer.Next(true, kPeriod);
    const double stall = FramePacer::Now() + 5 * kPeriod;
    while (FramePacer::Now() < stall) {
    }
    const double before = FramePacer::Now();
    pacer.Next(true, kPeriod);
    pacer.Next(true, kPeriod);
    EXPECT_GE(FramePacer::Now() - before, 2 * kPeriod - 1e-6) << "no burst of frames to catch up";
}

// A screen that shows nothing new for a while is looked at every kStillCheck; input wakes it at
// once, but never sooner than a period after the last frame.
TEST(FramePacer, AStillScreenWaitsForInputOrTheNextLook) {
    constexpr double kPeriod = 1.0 / 60;
    std::vector<double> asked;
    bool inputComes = false;
    FramePacer pacer([&](double seconds) {
        asked.push_back(seconds);
        if (!inputComes) {
            FramePacer waiting;
            waiting.WaitUntil(FramePacer::Now() + seconds, false);  // no input: the whole time passes
        }
    });
    for (int i = 0; i < FramePacer::kStillFrames - 1; ++i) pacer.Next(false, kPeriod);
    EXPECT_FALSE(pacer.Still());
    EXPECT_TRUE(asked.empty()) << "until the screen is still, frames keep the display's pace";

    double t = FramePacer::Now();
    pacer.Next(false, kPeriod);
    EXPECT_TRUE(pacer.Still());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_LE(asked[0], FramePacer::kStillCheck + 1e-9);
    EXPECT_GE(FramePacer::Now() - t, FramePacer::kStillCheck * 0.5) << "looked at again after a while";

    inputComes = true;
    t = FramePacer::Now();
    pacer.Next(false, kPeriod);
    const double woke = FramePacer::Now() - t;
    EXPECT_GE(woke, kPeriod * 0.9) << "input runs the next frame, but not sooner than a period on";
    EXPECT_LT(woke, FramePacer::kStillCheck) << "and without waiting for the next look";

    pacer.Next(true, kPeriod);  // something changed: the display's pace again
    EXPECT_FALSE(pacer.Still());
}

}  // namespace
