// The gamepad plays as the pointer, the halves of the screen and the arrow keys do: A and the stick
// on the slingshot, steering, glide and boost, the pause; and A given to a screen's button never
// grabs the mouse as well.
#include <gtest/gtest.h>

#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "platform/ui/PadFocus.h"
#include "support/Harness.h"

namespace {

using eng::PadAxis;
using eng::PadButton;

void Stick(GameHarness& h, eng::Vec2 v) {
    h.input().PadAxisMove(PadAxis::LeftX, v.x);
    h.input().PadAxisMove(PadAxis::LeftY, v.y);
}
void Tap(GameHarness& h, PadButton b) {
    h.input().PadButtonDown(b);
    h.Frames(1);
    h.input().PadButtonUp(b);
    h.Frames(1);
}

TEST(Gamepad, AHoldsTheMouseAndTheStickPullsTheBandItsWayAndReach) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    const eng::Vec2 anchor = l.hook->Position();
    const float reach = l.DragReach();
    h.input().PadButtonDown(PadButton::A);
    h.Frames(1);
    ASSERT_TRUE(l.isPressed);
    EXPECT_TRUE(l.rb->IsKinematic());

    const struct {
        eng::Vec2 stick;
        eng::Vec2 offset;  // from the anchor, in reaches
    } cases[] = {
        {{0, -1}, {0, -1}},  // straight back: the whole reach
        {{-0.6f, -0.8f}, {-0.6f, -0.8f}},
        {{0.1f, -0.15f}, {0, 0}},      // inside the dead zone: no pull
        {{0, -0.6f}, {0, -0.5f}},      // part way out: part of the reach
        {{1, 1}, {0.7071f, 0.7071f}},  // past the rim: the reach, no more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stick.x << "," << c.stick.y);
        Stick(h, c.stick);
        h.Frames(1);
        const eng::Vec2 m = h.mouse().transform().Position().xy();
        EXPECT_NEAR(m.x, anchor.x + c.offset.x * reach, 0.02f);
        EXPECT_NEAR(m.y, anchor.y + c.offset.y * reach, 0.02f);
        EXPECT_NEAR(l.Holder->transform().Position().y, m.y, 1e-3f);
    }
    // The d-pad pulls all the way when the stick rests.
    Stick(h, {0, 0});
    h.input().PadButtonDown(PadButton::DpadDown);
    h.Frames(1);
    EXPECT_NEAR(h.mouse().transform().Position().y, anchor.y - reach, 0.02f);
    h.input().PadButtonUp(PadButton::DpadDown);

    // Letting go of A lets go of the band: released, and after the band's 0.15 s, flying.
    Stick(h, {0, -1});
    h.Frames(1);
    h.input().PadButtonUp(PadButton::A);
    h.Frames(1);
    EXPECT_FALSE(l.isPressed);
    EXPECT_TRUE(l.startedLaunch);
    EXPECT_FALSE(h.scene().PadHoldsWorldPress());
    h.Frames(12);
    EXPECT_FALSE(l.notLaunched);
    // A second A in the air grabs nothing.
    Tap(h, PadButton::A);
    EXPECT_FALSE(l.isPressed);
}

// The same pull with the pad and with the pointer sends the mouse the same way, frame for frame.
TEST(Gamepad, APadLaunchFliesAsThePointersDragToTheSamePoint) {
    eng::Vec2 pad, pointer;
    for (bool usePad : {true, false}) {
        GameHarness h;
        h.Build();
        h.Frames(2);
        Launch& l = h.launch();
        const eng::Vec2 target = l.hook->Position() + eng::Vec2{-0.6f, -0.8f} * l.DragReach();
        if (usePad) {
            h.input().PadButtonDown(PadButton::A);
            Stick(h, {-0.6f, -0.8f});
            h.Frames(4);
            h.input().PadButtonUp(PadButton::A);
            Stick(h, {0, 0});
        } else {
            h.PointerDown(h.mouse().transform().Position().xy());
            h.Frames(1);
            h.PointerMove(target);
            h.Frames(3);
            h.PointerUp(target);
        }
        h.Frames(90);
        (usePad ? pad : pointer) = h.mouse().transform().Position().xy();
    }
    // Only the pointer's way through screen pixels to the world can part them, by far less than a pixel.
    EXPECT_NEAR(pad.x, pointer.x, 1e-3f);
    EXPECT_NEAR(pad.y, pointer.y, 1e-3f);
    EXPECT_GT(pad.y, 150) << "it flew";
}

// While a screen shows a button, A is that button's, even over the waiting slingshot: the press
// clicks and never grabs the mouse as well.
TEST(Gamepad, APressThatGoesToAButtonLeavesTheSlingshotAlone) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    ASSERT_FALSE(h.scene().Focus().TookPad()) << "the slingshot has no buttons";
    l.collectingDisplay->SetActive(true);
    l.collectButton->interactable = true;
    int clicks = 0;
    l.collectButton->onClick = [&clicks] { ++clicks; };
    h.Frames(1);
    ASSERT_TRUE(h.scene().Focus().TookPad());
    Tap(h, PadButton::A);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(l.isPressed);
    EXPECT_FALSE(l.startedLaunch);

    l.collectingDisplay->SetActive(false);
    h.Frames(1);
    h.input().PadButtonDown(PadButton::A);
    h.Frames(1);
    EXPECT_TRUE(l.isPressed) << "with the screen gone, A grabs";
}

TEST(Gamepad, TheStickAndTheDpadSteerAsTheArrowKeysDo) {
    const struct {
        const char* what;
        PadButton dpad;  // held, or A for none
        float stickX;
        int direction;
    } cases[] = {
        {"d-pad left", PadButton::DpadLeft, 0, -1},      {"d-pad right", PadButton::DpadRight, 0, 1},
        {"stick left", PadButton::A, -0.9f, -1},         {"stick right", PadButton::A, 0.7f, 1},
        {"stick barely leaning", PadButton::A, 0.4f, 0}, {"stick and d-pad apart", PadButton::DpadLeft, 0.9f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.Build();
        h.Frames(2);
        h.FloatLaunched();
        GameManager::firstLowFuel = false;
        Launch& l = h.launch();
        if (c.dpad != PadButton::A) h.input().PadButtonDown(c.dpad);
        h.input().PadAxisMove(PadAxis::LeftX, c.stickX);
        h.Frames(5);
        const float vx = l.rb->Velocity().x;
        EXPECT_EQ(vx > 0 ? 1 : vx < 0 ? -1 : 0, c.direction);
        // Five steps of one pack burn what five steps of a finger burn.
        EXPECT_EQ(l.currentfuel, c.direction != 0 ? 50000 - 5 * l.BaseFuelReduction : 50000);
    }
}

TEST(Gamepad, TheRightStickAndTheShouldersGlideAndBoostOncePerPress) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    h.FloatLaunched();
    Launch& l = h.launch();
    l.gliderThisRound = 3;
    l.eBoostThisRound = 3;
    h.input().PadAxisMove(PadAxis::RightY, 1);  // held up: one glider
    h.Frames(30);
    EXPECT_TRUE(l.glider->ActiveSelf());
    EXPECT_EQ(l.gliderThisRound, 2);
    h.input().PadAxisMove(PadAxis::RightY, -1);  // straight down: a boost closes the glider
    h.Frames(1);
    EXPECT_EQ(l.eBoostThisRound, 2);
    EXPECT_FALSE(l.glider->ActiveSelf());
    h.input().PadAxisMove(PadAxis::RightY, 0);
    Tap(h, PadButton::RightShoulder);
    EXPECT_EQ(l.eBoostThisRound, 2) << "inside the e-boost's 2 s";
    h.Frames(130);
    Tap(h, PadButton::RightShoulder);
    EXPECT_EQ(l.eBoostThisRound, 1);
    Tap(h, PadButton::LeftShoulder);
    EXPECT_EQ(l.gliderThisRound, 1);
    EXPECT_TRUE(l.glider->ActiveSelf());
}

TEST(Gamepad, StartPausesAndResumesAndBResumesButNeverPauses) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Tap(h, PadButton::B);
    EXPECT_FALSE(h.scene().Paused());
    Tap(h, PadButton::Start);
    ASSERT_TRUE(h.scene().Paused());
    EXPECT_EQ(h.scene().Focus().Focused()->name, "ResumeButton");
    Tap(h, PadButton::Start);
    EXPECT_FALSE(h.scene().Paused());
    Tap(h, PadButton::Start);
    ASSERT_TRUE(h.scene().Paused());
    Tap(h, PadButton::B);
    EXPECT_FALSE(h.scene().Paused());
}

}  // namespace
