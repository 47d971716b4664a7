// The physics step of the flight: steering, the fuel burn, the nose-down turn, the speed cap and
// the out-of-fuel warning; and the landing test.
#include <gtest/gtest.h>

#include <vector>

#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "support/Harness.h"

namespace {

// A mouse floating high up with no gravity, launched, so that only the rules under test move it.
class Flight : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build();
        h.Frames(2);
        h.FloatLaunched();
        // Otherwise the first test to run dry would also start the warning routine.
        GameManager::firstLowFuel = false;  // the warning has its own test
    }
    // The pointer stays down until Release, so one call steers through as many frames as the test
    // runs. Only x matters to the side chosen.
    void Hold(float x) { h.input().PointerDown({x, 500}); }
    void Release(float x) { h.input().PointerUp({x, 500}); }
    // Turns the 0 to 360 reading into a signed angle: 320 becomes -40, a lean to the right.
    float Angle() {
        float a = h.mouse().transform().Rotation();
        return a > 180 ? a - 360 : a;
    }
    GameHarness h;
};

// A full tank is 50000 and a step burns 300. After 166 steps 49800 are gone and 200 remain; step
// 167 still burns its whole 300 and ends at -100. From then on there is neither push nor burn, and
// the bar shows 0 instead of a negative figure.
TEST_F(Flight, AFullTankLasts167StepsOfHolding) {
    Launch& l = h.launch();
    Hold(600);
    h.Frames(166);
    EXPECT_FLOAT_EQ(l.currentfuel, 200);
    EXPECT_TRUE(l.mainRocket->ActiveSelf());
    h.Frames(1);
    EXPECT_FLOAT_EQ(l.currentfuel, -100);  // the last step may overdraw by one burn
    // Taken after the last paid push, so the next frame can be compared with it.
    float vx = l.rb->Velocity().x;
    h.Frames(1);
    EXPECT_FLOAT_EQ(l.currentfuel, -100);
    EXPECT_NEAR(l.rb->Velocity().x, vx, 1e-3f) << "no fuel, no push";
    EXPECT_EQ(l.fuelBar->value, 0);
}

TEST_F(Flight, BurnFollowsThePackUpgradeInSinglePrecision) {
    Launch& l = h.launch();
    GameManager::leftRocketPackReduction = 0.85;
    l.currentfuel = 1000;
    Hold(10);
    h.Frames(1);
    // The upgrade's double is narrowed to float before the multiplication, and the comparison is
    // exact, so doing the sum in double could miss it. One step burns about 255 of the 1000.
    EXPECT_EQ(l.currentfuel, 1000.0f - 300.0f * static_cast<float>(0.85));
    // GameManager's fields are static and outlive the harness, so the next test would inherit this
    // value.
    GameManager::leftRocketPackReduction = 1;
}

TEST_F(Flight, PushesBySideAndNotOnTheMiddleColumn) {
    Launch& l = h.launch();
    struct Case {
        float x;
        int direction;  // sign of the push
    } cases[] = {{10, -1}, {319, -1}, {320, 0}, {321, 1}, {630, 1}};
    // The screen is 640 wide, so 320 is its middle column: 319 pushes left, 321 pushes right, and
    // 320 does neither and burns nothing.
    for (const Case& c : cases) {
        // Speed and tank are reset for each case so that the figures below are those of a single
        // step.
        l.rb->SetVelocity({0, 0});
        l.currentfuel = 50000;
        Hold(c.x);
        h.Frames(1);
        float vx = l.rb->Velocity().x;
        if (c.direction == 0) {
            EXPECT_EQ(vx, 0) << c.x;
            EXPECT_EQ(l.currentfuel, 50000) << c.x;
        } else {
            // speedLeftRight over the mouse's mass for one step.
            EXPECT_NEAR(vx, c.direction * l.speedLeftRight / l.rb->mass / 60, 0.01f) << c.x;
            EXPECT_EQ(l.currentfuel, 49700) << c.x;
        }
        Release(c.x);
        h.Frames(1);
    }
}

// A step leans 2.5 degrees, and the limit is tested before the step is added. From 39 the lean
// therefore still goes to 41.5, while from 40 it does not move. A press on the left raises the
// angle and one on the right lowers it.
TEST_F(Flight, LeanStopsAtFortyDegrees) {
    Launch& l = h.launch();
    l.rb->SetVelocity({0, 10});  // rising: no nose-down turn
    struct Case {
        float start, x, expected;
    } cases[] = {{40, 10, 40}, {39, 10, 41.5f}, {-40, 600, -40}, {-39, 600, -41.5f}};
    for (const Case& c : cases) {
        h.mouse().transform().SetRotation(c.start);
        l.rb->SetVelocity({0, 10});
        // Left-over spin would add to the angle and blur the 2.5 degrees.
        l.rb->SetAngularVelocity(0);
        Hold(c.x);
        h.Frames(1);
        EXPECT_NEAR(Angle(), c.expected, 0.01f) << c.start << " at " << c.x;
        Release(c.x);
    }
}

// The turn is 100 degrees a second, about 1.67 a frame, towards the side the mouse travels to. As
// with the lean, the limit of 140 is tested before the step: -139 goes on to about -140.67, and
// -141 stays. Without sideways speed the mouse turns towards -140 from either side, so -150 comes
// back up.
TEST_F(Flight, AFallingMouseTurnsNoseDown) {
    Launch& l = h.launch();
    struct Case {
        float vx, start, expected;
    } cases[] = {
        {50, 0, -100.0f / 60}, {50, -139, -139 - 100.0f / 60}, {50, -141, -141}, {-50, 0, 100.0f / 60}, {-50, 141, 141},
        {0, 0, -100.0f / 60},  {0, -150, -150 + 100.0f / 60},
    };
    for (const Case& c : cases) {
        h.mouse().transform().SetRotation(c.start);
        l.rb->SetVelocity({c.vx, -1});
        l.rb->SetAngularVelocity(0);
        h.Frames(1);
        EXPECT_NEAR(Angle(), c.expected, 0.01f) << "vx " << c.vx << " from " << c.start;
        EXPECT_FALSE(l.mainRocket->ActiveSelf());  // falling, not pushing
    }
}

TEST_F(Flight, TouchSteersWhenHeldStillOrMovedWithinTheLeeway) {
    Launch& l = h.launch();
    eng::InputCollector& in = h.input();
    // One frame; the sign of its push, and the fuel it burnt.
    auto step = [&](int expected, const char* what) {
        l.rb->SetVelocity({0, 0});
        l.currentfuel = 50000;
        h.Frames(1);
        const float vx = l.rb->Velocity().x;
        const int pushed = vx > 1e-4f ? 1 : vx < -1e-4f ? -1 : 0;
        EXPECT_EQ(pushed, expected) << what;
        EXPECT_EQ(l.currentfuel, expected == 0 ? 50000.0f : 49700.0f) << what << ": one pack burns";
    };
    in.TouchBegin(0, {600, 500});
    step(0, "a touch that just began");
    // No new event came in since the last frame, so the same touch now counts as held.
    step(1, "held still");
    in.TouchMove(0, {590, 500});
    step(1, "moved, within the default leeway");
    l.touchStationaryLeway = 0.5f;  // (580, 500) is about 1.0 screens from the corner
    in.TouchMove(0, {580, 500});
    step(0, "moved beyond the leeway");
    // The finger jumps right across the screen and still steers: the leeway is measured from the
    // screen's corner, not from where the finger was.
    in.TouchMove(0, {10, 10});
    step(-1, "moved, close to the corner");
    in.TouchEnd(0, {10, 10});
    step(0, "ended");
    l.touchStationaryLeway = 2;

    // Only the first finger steers; while fingers are down the pointer is not read.
    in.TouchBegin(1, {600, 500});
    // Gives the first finger its opening frame, so that it counts as held when the second one
    // lands.
    h.Frames(1);
    in.TouchBegin(2, {10, 500});
    // The pointer is pressed on the left while the first finger is on the right, so reading it
    // would show as a push the wrong way.
    in.PointerDown({10, 500});
    step(1, "second finger just down on the left");
    step(1, "both fingers held");
    in.TouchEnd(1, {600, 500});
    // On the frame it lifts, the ended touch still comes first and blocks the other finger; that
    // one takes over on the next frame.
    step(0, "first finger lifted");
    step(-1, "the other finger is first now");
}

TEST_F(Flight, SideSpeedIsCappedNotTheFall) {
    Launch& l = h.launch();
    // Both speeds are far above 400, yet only the sideways one is cut; the fall keeps its 900.
    l.rb->SetVelocity({450, -900});
    h.Frames(1);
    EXPECT_NEAR(l.rb->Velocity().x, 400, 1e-3f);
    EXPECT_NEAR(l.rb->Velocity().y, -900, 1e-3f);
    l.rb->SetVelocity({-450, 0});
    h.Frames(1);
    EXPECT_NEAR(l.rb->Velocity().x, -400, 1e-3f);
}

TEST_F(Flight, GliderPushesForFreeWithoutAFlame) {
    Launch& l = h.launch();
    l.glider->SetActive(true);
    // An empty tank stops the packs, so any push here comes from the glider, and an unchanged 0
    // shows that it burns nothing.
    l.currentfuel = 0;
    Hold(600);
    h.Frames(1);
    EXPECT_GT(l.rb->Velocity().x, 0);
    EXPECT_LT(Angle(), 0);  // leaned right
    EXPECT_EQ(l.currentfuel, 0);
    EXPECT_FALSE(l.mainRocket->ActiveSelf());
}

TEST_F(Flight, OutOfFuelWarningOncePerInstallation) {
    Launch& l = h.launch();
    auto& warning = h.scene().Create("LowFuelWarningGameObject");
    warning.SetActive(false);
    l.LowFuelWarningGameObject = &warning;
    GameManager::firstLowFuel = true;
    // Less than one burn is left, so the very next step overdraws the tank and sets off the
    // warning.
    l.currentfuel = 200;
    Hold(10);
    h.Frames(1);
    EXPECT_FLOAT_EQ(l.currentfuel, -100);
    EXPECT_FALSE(GameManager::firstLowFuel);
    EXPECT_EQ(h.store().GetString("FirstLowFuel", ""), "False");  // saved at once
    EXPECT_TRUE(warning.ActiveSelf());
    // The warning stays for three seconds.
    h.Frames(180);
    EXPECT_FALSE(warning.ActiveSelf());
    // The tank is empty again with the pointer still held, but the flag is already cleared, so
    // nothing shows.
    l.currentfuel = 0;
    h.Frames(10);
    EXPECT_FALSE(warning.ActiveSelf());
}

TEST_F(Flight, FeetTuckOnTheGround) {
    Launch& l = h.launch();
    // Kinematic, the mouse stays where it is put, and the height is the only thing that changes
    // between the checks.
    l.rb->SetKinematic(true);  // hold it at the height under test
    l.mouseAnimator->SetBool("NoFeet", false);
    l.rb->SetPosition({0, 4});
    h.Frames(1);
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoFeet")) << "exactly 4 leaves it";
    l.rb->SetPosition({0, 3});
    h.Frames(1);
    EXPECT_TRUE(l.mouseAnimator->GetBool("NoFeet"));
    EXPECT_TRUE(h.mouse().FindChild("FeetTucked")->ActiveSelf());
    l.rb->SetPosition({0, 50});
    h.Frames(1);
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoFeet"));
}

TEST_F(Flight, SetFuelCountsTheFuelPack) {
    Launch& l = h.launch();
    GameManager::fuelPack = 10000;
    l.SetFuel();
    // The basic 50000 plus the pack's 10000 become both the new fuel and the bar's maximum, so the
    // bar starts full.
    EXPECT_EQ(l.currentfuel, 60000);
    EXPECT_EQ(l.fuelBar->maxValue, 60000);
    EXPECT_EQ(l.fuelBar->value, 60000);
    GameManager::fuelPack = 0;
}

TEST_F(Flight, LandsOnlyWhenTrulyAtRestOnSomething) {
    Launch& l = h.launch();
    // Fresh objects replace the four hint hands. They start active, so the checks can tell that
    // the landing is what hides them.
    std::vector<eng::SceneObject*> hands;
    for (eng::SceneObject** field : {&l.leftHand, &l.rightHand, &l.swipeDownHand, &l.swipeUpHand}) {
        *field = &h.scene().Create("hand");
        hands.push_back(*field);
    }
    eng::AudioClip done{"done", 44100, std::vector<float>(10, 0.f)};
    l.completeMusic = &done;
    // Set to looping first, so that finding it off afterwards shows the landing changed it.
    l.audioSource->loop = true;

    l.rb->SetVelocity({0, 0});
    l.LandingTest();
    EXPECT_FALSE(l.collecting) << "standing still in mid-air, touching nothing, is no landing";
    // Standing on the ground (the pivot 3.6 above it), sliding along it.
    h.FloatLaunched({0, 3.6f});
    l.rb->SetVelocity({0.001f, 0});
    // Contacts come from the physics step, so a few frames must run before the ground counts as
    // touched; the assertion below makes sure that it does.
    h.Frames(3);
    ASSERT_TRUE(l.rb->TouchesSolid());
    EXPECT_FALSE(l.collecting) << "sliding at 0.001 units/s is still flying";
    for (eng::SceneObject* hand : hands) EXPECT_TRUE(hand->ActiveSelf());
    // Contact is already there, so taking away the last bit of speed is the one change that turns
    // flying into landing.
    l.rb->SetVelocity({0, 0});
    l.LandingTest();
    EXPECT_TRUE(l.collecting);
    EXPECT_TRUE(l.collectButton == nullptr || l.collectButton->interactable);
    for (eng::SceneObject* hand : hands) EXPECT_FALSE(hand->ActiveSelf()) << "hints go away at the landing";
    EXPECT_EQ(l.audioSource->clip, &done);
    EXPECT_FALSE(l.audioSource->loop);
    EXPECT_TRUE(l.audioSource->IsPlaying());
}

// The packs' sparks burn with the flame: none in the pouch or during the drag, a stream in the climb.
TEST(RocketFlames, NoParticlesBeforeTheLaunchAndAStreamInTheClimb) {
    GameHarness h;
    h.Build();
    Launch& l = h.launch();
    // Adds up both packs, so a single spark from either one is enough to fail the zero checks.
    auto sparks = [&] {
        return l.leftRocketParticle->LiveParticles().size() + l.rightRocketParticle->LiveParticles().size();
    };
    h.Frames(60);
    EXPECT_EQ(sparks(), 0u) << "resting in the pouch";
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    h.PointerMove(l.hook->Position() + eng::Vec2{-10, -40});
    for (int i = 0; i < 30; ++i) {
        h.Frames(1);
        ASSERT_EQ(sparks(), 0u) << "dragged, frame " << i;
    }
    h.PointerUp(l.hook->Position() + eng::Vec2{-10, -40});
    h.Frames(1);
    EXPECT_EQ(sparks(), 0u) << "released, the band still pulling";
    // A third of a second later the band has let go and the packs burn.
    h.Frames(20);
    ASSERT_GT(l.rb->Velocity().y, 0) << "climbing";
    EXPECT_GT(sparks(), 0u);
    // No frame runs between this line and the check: switching the flame off must clear its
    // particles by itself.
    l.mainRocket->SetActive(false);
    EXPECT_EQ(sparks(), 0u) << "a flame that goes out leaves no sparks hanging in the sky";
}

TEST(Landing, AFlightEndsOnTheGroundAndStopsTheClock) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    h.DragAndRelease(l.hook->Position() + eng::Vec2{-8, -40});
    int frames = 0;
    // The limit of two minutes keeps a mouse that never settles from hanging the test; the
    // assertion below then reports it.
    while (!l.collecting && frames < 60 * 120) {
        h.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(l.collecting) << "the mouse never came to rest";
    EXPECT_FALSE(l.audioSource->loop);
    // The flight clock is read at the landing and again half a second later, and must not have
    // moved.
    float clock = l.currentTime;
    h.Frames(30);
    EXPECT_EQ(l.currentTime, clock);
    EXPECT_LT(h.mouse().transform().Position().y, 4.0f);
    // Before the launch a resting mouse never ends a round.
    GameHarness h2;
    h2.Build();
    // The mouse lies still in the pouch for two seconds, so rest without a launch must not count
    // as a landing.
    h2.Frames(120);
    EXPECT_FALSE(h2.launch().collecting);
}

}  // namespace
