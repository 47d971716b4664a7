// The gamepad's part of a frame's input: its buttons' edges, the sticks' directions, letting go, and
// the script commands that carry a pad into headless runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Script.h"
#include "platform/scene/Scene.h"

namespace {

using eng::InputCollector;
using eng::PadAxis;
using eng::PadButton;

struct Edge {
    bool held, down, up;
    bool operator==(const Edge&) const = default;
};
Edge EdgeOf(const eng::PadState& p, PadButton b) { return {p.Held(b), p.WentDown(b), p.WentUp(b)}; }
void PrintTo(const Edge& e, std::ostream* os) {
    *os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

TEST(PadInput, ButtonEdgesLastOneFrameAndAQuickTapShowsBoth) {
    InputCollector in;
    EXPECT_FALSE(in.NextFrame().pad.connected);
    in.PadButtonDown(PadButton::A);
    eng::InputState s = in.NextFrame();
    EXPECT_TRUE(s.pad.connected);
    EXPECT_EQ(EdgeOf(s.pad, PadButton::A), (Edge{true, true, false}));
    in.PadButtonDown(PadButton::A);  // a repeat of a held button is no new press
    EXPECT_EQ(EdgeOf(in.NextFrame().pad, PadButton::A), (Edge{true, false, false}));
    in.PadButtonUp(PadButton::A);
    EXPECT_EQ(EdgeOf(in.NextFrame().pad, PadButton::A), (Edge{false, false, true}));
    EXPECT_EQ(EdgeOf(in.NextFrame().pad, PadButton::A), (Edge{false, false, false}));

    in.PadButtonDown(PadButton::Start);
    in.PadButtonUp(PadButton::Start);
    EXPECT_EQ(EdgeOf(in.NextFrame().pad, PadButton::Start), (Edge{false, true, true}));
    EXPECT_EQ(EdgeOf(in.NextFrame().pad, PadButton::Start), (Edge{false, false, false}));
}

// A stick holds a direction from half way out and lets go of it only below a third, so that a
// stick wobbling near the line does not press again and again.
TEST(PadInput, SticksHoldTheirDirectionsWithALagBetweenPressAndRelease) {
    struct Step {
        float value;
        Edge left, right;
    };
    const Step steps[] = {
        {-0.49f, {false, false, false}, {false, false, false}}, {-0.5f, {true, true, false}, {false, false, false}},
        {-0.36f, {true, false, false}, {false, false, false}},  // between the two: still held
        {-0.45f, {true, false, false}, {false, false, false}},  // and no second press
        {-0.34f, {false, false, true}, {false, false, false}},  {0.9f, {false, false, false}, {true, true, false}},
        {-1.0f, {true, true, false}, {false, false, true}},  // straight across in one frame
    };
    InputCollector in;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        in.PadAxisMove(PadAxis::LeftX, step.value);
        const eng::InputState s = in.NextFrame();
        EXPECT_EQ(EdgeOf(s.pad, PadButton::LeftStickLeft), step.left);
        EXPECT_EQ(EdgeOf(s.pad, PadButton::LeftStickRight), step.right);
        EXPECT_EQ(s.pad.Axis(PadAxis::LeftX), step.value);
    }
    // Each axis drives its own directions: up on the right stick, down on the left.
    in.PadAxisMove(PadAxis::RightY, 0.8f);
    in.PadAxisMove(PadAxis::LeftY, -0.8f);
    const eng::InputState s = in.NextFrame();
    EXPECT_TRUE(s.pad.WentDown(PadButton::RightStickUp));
    EXPECT_FALSE(s.pad.Held(PadButton::RightStickDown));
    EXPECT_TRUE(s.pad.WentDown(PadButton::LeftStickDown));
    EXPECT_FALSE(s.pad.Held(PadButton::LeftStickUp));
}

TEST(PadInput, ValuesOutOfRangeAreClampedAndNotANumberCentres) {
    InputCollector in;
    in.PadAxisMove(PadAxis::RightX, 3);
    in.PadAxisMove(PadAxis::LeftY, -1.5f);
    in.PadAxisMove(PadAxis::LeftX, std::numeric_limits<float>::quiet_NaN());
    const eng::InputState s = in.NextFrame();
    EXPECT_EQ(s.pad.Axis(PadAxis::RightX), 1);
    EXPECT_EQ(s.pad.Axis(PadAxis::LeftY), -1);
    EXPECT_EQ(s.pad.Axis(PadAxis::LeftX), 0);
}

// Unplugged (or the window gone to the background) nothing stays held: every button goes up once
// and the sticks centre.
TEST(PadInput, ReleasingThePadLetsGoOfEverythingOnce) {
    InputCollector in;
    in.PadButtonDown(PadButton::RightShoulder);
    in.PadAxisMove(PadAxis::LeftX, 1);
    in.NextFrame();
    in.ReleasePad();
    in.PadConnected(false);
    eng::InputState s = in.NextFrame();
    EXPECT_FALSE(s.pad.connected);
    EXPECT_EQ(EdgeOf(s.pad, PadButton::RightShoulder), (Edge{false, false, true}));
    EXPECT_EQ(EdgeOf(s.pad, PadButton::LeftStickRight), (Edge{false, false, true}));
    EXPECT_EQ(s.pad.Axis(PadAxis::LeftX), 0);
    EXPECT_FALSE(EdgeOf(s.pad, PadButton::A).up) << "a button that was not held does not go up";
    s = in.NextFrame();
    EXPECT_FALSE(s.pad.WentUp(PadButton::RightShoulder));
}

TEST(PadInput, TheLeftStickIsCentredWithinItsDeadZoneAndScaledBeyondIt) {
    const struct {
        float x, y;
        float length;
    } cases[] = {{0.1f, 0.1f, 0}, {0.2f, 0, 0}, {0, -0.6f, 0.5f}, {0.6f, 0.8f, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        eng::PadState pad;
        pad.axes = {c.x, c.y, 0, 0};
        const eng::Vec2 v = pad.LeftStick(0.2f);
        EXPECT_NEAR(v.Length(), c.length, 1e-5f);
        if (c.length > 0) {
            EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(c.y, c.x), 1e-5f) << "keeps its direction";
        }
    }
}

TEST(PadInput, ScriptsPressButtonsAndMoveAxesAndRefuseBadNames) {
    eng::Log::SetEcho(false);
    eng::Scene scene;
    InputCollector input;
    eng::ScriptRunner runner(scene, input);
    std::string error;
    for (const char* bad : {"pad-button a", "pad-button z down", "pad-button a pressed", "pad-button A down",
                            "pad-button left-stick-left down", "pad-axis left-x", "pad-axis left-x 1.5",
                            "pad-axis left-z 0.5", "pad-axis right-y nan", "pad-axis left-trigger 1"}) {
        EXPECT_FALSE(runner.Parse(std::string("wait 1\n") + bad + "\n", "pad.txt", error)) << bad;
        EXPECT_NE(error.find("pad.txt:2:"), std::string::npos) << error;
    }
    ASSERT_TRUE(
        runner.Parse("pad-button dpad-left down\npad-axis right-y -0.75\npad-button b down\nwait 1\n"
                     "pad-button b up\nwait 1\n",
                     "pad.txt", error))
        << error;
    runner.Run();
    const eng::PadState& pad = scene.Input().pad;
    EXPECT_TRUE(pad.connected);
    EXPECT_TRUE(pad.Held(PadButton::DpadLeft));
    EXPECT_TRUE(pad.WentUp(PadButton::B));
    EXPECT_EQ(pad.Axis(PadAxis::RightY), -0.75f);
    EXPECT_TRUE(pad.Held(PadButton::RightStickDown));
}

}  // namespace
