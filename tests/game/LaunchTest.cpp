// The controller's frame step: phases, the flight clock, the wrap and the displays.
#include <gtest/gtest.h>

#include "game/presentation/CameraFollow.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "support/Harness.h"

namespace {

// The four controller flags as one value, so an expected phase can be written as a braced row. All
// four are bool, so reordering the fields would still compile while changing the meaning of each
// row below.
struct Phase {
    bool notLaunched, startedLaunch, isPressed, collecting;
};
Phase Of(const Launch& l) { return {l.notLaunched, l.startedLaunch, l.isPressed, l.collecting}; }
// Compares flag by flag with EXPECT, so one wrong phase reports each flag that differs, labelled
// with the phase name, and the test carries on to the next phase.
void ExpectPhase(const Launch& l, Phase p, const char* name) {
    Phase a = Of(l);
    EXPECT_EQ(a.notLaunched, p.notLaunched) << name;
    EXPECT_EQ(a.startedLaunch, p.startedLaunch) << name;
    EXPECT_EQ(a.isPressed, p.isPressed) << name;
    EXPECT_EQ(a.collecting, p.collecting) << name;
}

TEST(LaunchController, PhasesOfARound) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    ExpectPhase(l, {true, false, false, false}, "waiting");
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    ExpectPhase(l, {true, false, true, false}, "dragging");
    h.PointerMove(l.hook->Position() + eng::Vec2{0, -40});
    h.Frames(2);
    h.PointerUp(l.hook->Position() + eng::Vec2{0, -40});
    h.Frames(1);
    // Release and flight are separate phases: one frame after letting go startedLaunch is set
    // while notLaunched still holds, and nine frames later notLaunched has dropped. Code that
    // tests only one of the two flags would confuse them.
    ExpectPhase(l, {true, true, false, false}, "released");
    h.Frames(9);
    ExpectPhase(l, {false, true, false, false}, "flying");
    h.Frames(1);
    EXPECT_GT(l.currentTime, 0.0f);
}

TEST(LaunchController, StartFillsTheDisplaysFromTheRecord) {
    GameHarness h;
    // The counts are stored as strings and must be in the store before the scene is built and runs
    // its first frame, which is when the displays are filled.
    h.store().SetString("EBoost", "2");
    h.store().SetString("Glider", "3");
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    EXPECT_EQ(l.eBoostThisRound, 2);
    EXPECT_EQ(l.gliderThisRound, 3);
    EXPECT_EQ(l.boostText->text, "2");
    EXPECT_EQ(l.gliderText->text, "3");
    EXPECT_EQ(l.currentMoneyThisRoundText->text, "$0.00");
    EXPECT_EQ(l.currentfuel, 50000.0f);
    EXPECT_EQ(l.leftPole->material, l.bandMaterials[0]);
}

TEST(LaunchController, ContinueIsOfferedOnlyForAStartedGame) {
    for (bool started : {false, true}) {
        GameHarness h;
        if (started) h.store().SetString("GameStarted", "True");
        h.Build();
        auto& button = h.scene().Create("btnContinueGame");
        // Hidden by hand and handed to the controller before the first frame, so an active button
        // afterwards can only be the controller's doing, and without a started game it has to stay
        // hidden.
        button.SetActive(false);
        h.launch().btnContinueGame = &button.Add<eng::Button>();
        h.Frames(1);
        EXPECT_EQ(button.ActiveSelf(), started);
    }
}

TEST(LaunchController, WrapsTheWorldAndTakesTheCameraAlong) {
    // The limit itself is still inside: 4300 stays put, while 4300.01 goes to exactly -4300. The
    // overshoot is dropped rather than carried over, which would have given -4299.99.
    struct Case {
        float x, y;
        float expectX;
        bool moved;
    } cases[] = {
        {4300, 500, 4300, false},
        {4300.01f, 500, -4300, true},
        {-4300.01f, 500, 4300, true},
        {4300.5f, 10, -4300, true},  // near the ground: camera held at its floor
    };
    for (const Case& c : cases) {
        GameHarness h;
        h.Build();
        h.Frames(2);
        Launch& l = h.launch();
        l.notLaunched = false;  // flying, so the camera follow is on
        l.startedLaunch = true;
        // Without gravity and with the spring off, nothing pulls the body away from the spot each
        // row puts it in.
        l.rb->SetGravityScale(0);
        l.springJoint->enabled = false;
        l.rb->SetPosition({0, c.y});
        // One full frame at x = 0 lets the camera settle over the mouse first, so that camBefore
        // is a steady position to compare with.
        h.Frames(1);
        eng::Vec3 camBefore = h.scene().Find("MainCam")->transform().Position();
        l.GetTransform().SetPosition({c.x, c.y, 0});
        l.rb->SetVelocity({0, 0});
        // No full frame runs after the mouse is placed, so any camera movement comes from this
        // call. In the row that does not wrap, the camera must therefore still equal camBefore,
        // although the mouse now stands at 4300.
        l.FrameStep();  // the controller's own step, on its own
        eng::Vec3 m = h.mouse().transform().Position();
        EXPECT_FLOAT_EQ(m.x, c.expectX) << c.x;
        EXPECT_FLOAT_EQ(m.y, c.y);
        eng::Vec3 cam = h.scene().Find("MainCam")->transform().Position();
        if (c.moved) {
            EXPECT_FLOAT_EQ(cam.x, c.expectX + l.cameraFollow->offset.x);
            EXPECT_FLOAT_EQ(cam.y, std::max(c.y + l.cameraFollow->offset.y, 75.0f));
            EXPECT_FLOAT_EQ(cam.z, -2);
        } else {
            EXPECT_EQ(cam, camBefore);
        }
    }
}

TEST(LaunchController, HeightAndSpeedDisplays) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    l.springJoint->enabled = false;
    l.rb->SetGravityScale(0);
    // Height is cut off at zero, so -5 reads "0 ft", and speed is shown without its sign, so -120
    // reads "120 ft/s". Both round to the nearest whole number and group thousands: 1234.4 gives
    // "1,234" and 1999.6 gives "2,000".
    struct Case {
        float y, vy;
        const char* height;
        const char* speed;
    } cases[] = {
        {-5, -120, "0 ft", "120 ft/s"}, {1234.4f, 1999.6f, "1,234 ft", "2,000 ft/s"}, {0.4f, 0, "0 ft", "0 ft/s"}};
    for (const Case& c : cases) {
        l.rb->SetPosition({0, c.y});
        l.rb->SetVelocity({0, c.vy});
        l.FrameStep();
        EXPECT_EQ(l.currentHeightText->text, c.height);
        EXPECT_EQ(l.currentSpeeedText->text, c.speed);
    }
}

TEST(LaunchController, FuelBarTurnsFromGreenToRed) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    auto* fill = l.fuelBar->fillRect->Object().Get<eng::Image>();
    // Green is the share of 50000 left and red is the rest: 25000 gives 0.5 of each. At -100 the
    // share has to be held at zero, or red would pass 1 and green would go negative. Alpha is
    // listed but not compared.
    struct Case {
        float fuel;
        eng::Color color;
    } cases[] = {{50000, {0, 1, 0, 1}}, {25000, {0.5f, 0.5f, 0, 1}}, {0, {1, 0, 0, 1}}, {-100, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        l.currentfuel = c.fuel;
        l.FrameStep();
        EXPECT_FLOAT_EQ(fill->color.r, c.color.r) << c.fuel;
        EXPECT_FLOAT_EQ(fill->color.g, c.color.g) << c.fuel;
        EXPECT_FLOAT_EQ(fill->color.b, 0);
    }
}

TEST(LaunchController, FlightClockHeightRecordAndLava) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -45}, 10);
    // An ASSERT, because the clock and height checks that follow mean nothing unless the mouse is
    // really in flight.
    ASSERT_FALSE(l.notLaunched);
    float best = 0;
    for (int i = 0; i < 500; ++i) {
        h.Frames(1);
        // The record may only grow, so each frame is held against the value of the frame before.
        EXPECT_GE(l.maxHeightReached, best);
        best = l.maxHeightReached;
    }
    // Strictly above the mouse's present height, which shows that the record kept an earlier peak
    // instead of following the mouse down.
    EXPECT_GT(best, h.mouse().transform().Position().y);
    EXPECT_EQ(l.currentTimeText->text, eng::fmt::Clock(l.currentTime));

    // Counts the reports named "Lava" so far. The list keeps growing during the test, so the
    // expected numbers below are running totals.
    auto lavaReports = [] {
        int n = 0;
        for (auto& key : GameHarness::Reports()) n += key == "Lava";
        return n;
    };
    // A frame adds 1/60 s, so this one ends near 359.9, just short of the 360 s mark. Starting
    // from 359.99 instead, the next frame ends near 360.007 and makes the first report.
    l.currentTime = 359.9f - 1.0f / 60;
    h.Frames(1);
    EXPECT_EQ(lavaReports(), 0);
    l.currentTime = 359.99f;
    h.Frames(1);
    EXPECT_GE(l.currentTime, 360.0f);
    EXPECT_EQ(lavaReports(), 1);
    h.Frames(2);
    EXPECT_EQ(lavaReports(), 3);  // every frame from then on
}

}  // namespace

namespace {

TEST(CameraFollowTest, FollowsAFlightNeverBelowItsFloorAndWaitsOnTheBand) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    eng::SceneObject& cam = *h.scene().Find("MainCam");
    // On the band the camera stays home, whatever the mouse does.
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    h.PointerMove(l.hook->Position() + eng::Vec2{-30, -30});
    h.Frames(3);
    EXPECT_EQ(cam.transform().Position(), (eng::Vec3{0, 75, -2}));
    h.PointerUp(l.hook->Position() + eng::Vec2{-30, -30});
    h.Frames(60);
    ASSERT_FALSE(l.notLaunched);
    // Mouse and camera are read after the same frame and must differ by exactly the offset, so the
    // camera may not trail the mouse by a frame.
    eng::Vec3 m = h.mouse().transform().Position();
    eng::Vec3 c = cam.transform().Position();
    eng::Vec3 off = l.cameraFollow->offset;
    EXPECT_FLOAT_EQ(c.x, m.x + off.x);
    EXPECT_FLOAT_EQ(c.y, std::max(m.y + off.y, 75.0f));
    EXPECT_FLOAT_EQ(c.z, -2);
    // Low over the ground only x follows.
    l.rb->SetGravityScale(0);
    // At height 10 the camera is held at 75, while x still has to reach 120 plus the offset. The
    // frame that follows is needed for the move to reach the camera.
    l.rb->SetPosition({120, 10});
    l.rb->SetVelocity({0, 0});
    h.Frames(1);
    EXPECT_FLOAT_EQ(cam.transform().Position().y, 75);
    EXPECT_NEAR(cam.transform().Position().x, 120 + off.x, 0.01f);
}

}  // namespace
