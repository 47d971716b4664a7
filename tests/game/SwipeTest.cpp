// Swipes (touch, pointer and arrow keys), the glider and the e-boost, and their counters.
#include <gtest/gtest.h>

#include "game/state/GameManager.h"
#include "support/Harness.h"

namespace {

// A launched mouse floating high up with no gravity, with powers to spend.
class Swipes : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build();
        h.Frames(2);
        h.FloatLaunched();
        Launch& l = h.launch();
        // Only the round's counters are filled. The owned counts in GameManager are left alone,
        // and the glider test relies on that when it expects GameManager::glider to be 0 at its
        // end.
        l.gliderThisRound = 3;
        l.eBoostThisRound = 3;
        GameManager::firstLowFuel = false;
    }
    // A finger put down at `from` and moved by `delta` in one frame; then lifted there.
    void Flick(eng::Vec2 from, eng::Vec2 delta) {
        h.input().TouchBegin(1, from);
        // The start gets a frame of its own, so the move in the next frame is measured from `from`
        // and not from an earlier touch.
        h.Frames(1);
        h.input().TouchMove(1, from + delta);
        h.Frames(1);
        // Lifting where the move ended adds no distance, so a flick already recognised on the move
        // isn't counted a second time.
        h.input().TouchEnd(1, from + delta);
        h.Frames(1);
    }
    // No move is reported between the two points, so the whole stroke has to be judged from where
    // the pointer went down and where it came up.
    void PointerStroke(eng::Vec2 from, eng::Vec2 to) {
        h.input().PointerDown(from);
        h.Frames(1);
        h.input().PointerUp(to);
        h.Frames(1);
    }
    // The frame after the release lets the game see the key up, so that the next call is a new
    // press and not the same one held.
    void Key(eng::Key k) {
        h.input().KeyDown(k);
        h.Frames(1);
        h.input().KeyUp(k);
        h.Frames(1);
    }
    // Each test gets a fresh harness, but the totals in GameManager are statics and not part of
    // it. The absolute values expected below hold only if those totals are 0 after SetUp.
    GameHarness h;
};

// The vertical part must be larger than the sideways part and strictly exceed 80 in portrait or 40
// in landscape: at 640x1136 a move of 80 does nothing and 81 opens the glider. Positive y is up
// and spends a glider, negative y spends an e-boost.
TEST_F(Swipes, TouchThresholdFollowsTheOrientation) {
    struct Case {
        int w, ht;
        eng::Vec2 delta;
        int gliders, boosts;  // left after the flick
    } cases[] = {
        {640, 1136, {0, 80}, 3, 3},    {640, 1136, {0, 81}, 2, 3}, {640, 1136, {0, -81}, 3, 2},
        {1136, 640, {0, 40}, 3, 3},    {1136, 640, {0, 41}, 2, 3}, {1136, 640, {0, -41}, 3, 2},
        {640, 640, {0, 80}, 3, 3},      // square counts as portrait
        {640, 1136, {100, 100}, 3, 3},  // equal parts: no swipe
        {640, 1136, {200, 90}, 3, 3},   // mostly sideways: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.ht << " by " << c.delta.x << "," << c.delta.y);
        Launch& l = h.launch();
        // All cases share one launch and take three frames each, far less than the e-boost's 2 s.
        // Without these resets the lock or the open glider of one case would swallow the swipe of
        // a later one.
        l.gliderThisRound = 3;
        l.eBoostThisRound = 3;
        l.usingEboost = false;
        l.glider->SetActive(false);
        h.scene().SetScreenSize(c.w, c.ht);
        Flick({300, 300}, c.delta);
        EXPECT_EQ(l.gliderThisRound, c.gliders);
        EXPECT_EQ(l.eBoostThisRound, c.boosts);
    }
}

TEST_F(Swipes, ALongStrokeIsRecognisedOncePerStretch) {
    Launch& l = h.launch();
    h.input().TouchBegin(1, {300, 100});
    h.Frames(1);
    // Each step of 3 is far too short alone, so the distance has to add up from a start that stays
    // put: 27 steps make 81. The last move is to 349, only 6 past the third recognition, which
    // leaves fingerUp at 343.
    for (int y = 103; y <= 350; y += 3) {
        h.input().TouchMove(1, {300, static_cast<float>(y)});
        h.Frames(1);
    }
    // Recognised at 181, 262 and 343 (each stretch longer than 80): the first opens the glider,
    // the other two find it out.
    EXPECT_EQ(l.fingerUp.y, 343);
    EXPECT_EQ(l.gliderThisRound, 2);
    EXPECT_EQ(GameManager::glidersUsedAllTime, 1);
}

TEST_F(Swipes, TouchesShareOnePairAndCanWaitForTheLift) {
    Launch& l = h.launch();
    h.input().TouchBegin(1, {100, 100});
    h.input().TouchBegin(2, {500, 700});
    h.Frames(1);
    EXPECT_EQ(l.fingerUp.x, 500) << "the later finger's start replaces the first's";
    // From the second finger's start at (500, 700) to this lift is (-400, -600): mostly vertical
    // and downward, hence an e-boost, although the first finger itself never moved.
    h.input().TouchEnd(1, {100, 100});
    h.Frames(1);
    EXPECT_EQ(l.eBoostThisRound, 2) << "the first finger's lift is judged from the second's start";
    h.input().TouchEnd(2, {500, 700});
    h.Frames(1);
    // The lifts above may have opened the glider, so the counter and the glider are put back
    // before the second half.
    l.gliderThisRound = 3;
    l.glider->SetActive(false);

    l.detectSwipeOnlyAfterRelease = true;
    h.input().TouchBegin(1, {300, 300});
    h.Frames(1);
    h.input().TouchMove(1, {300, 500});
    h.Frames(1);
    EXPECT_EQ(l.gliderThisRound, 3) << "judged only when the finger lifts";
    h.input().TouchEnd(1, {300, 500});
    h.Frames(1);
    EXPECT_EQ(l.gliderThisRound, 2);
}

// Two limits are pinned here. Length: 9 is too short and 10 is enough, far less than a finger
// needs. Angle: (49, 86) leans 29.7 degrees from vertical and counts, (51, 86) leans 30.7 and
// doesn't.
TEST_F(Swipes, PointerStrokeCountsWithinThirtyDegreesOfVertical) {
    struct Case {
        eng::Vec2 delta;
        int gliders, boosts;
    } cases[] = {
        {{0, -9}, 3, 3},  {{0, -10}, 3, 2},   {{0, 10}, 2, 3},    {{49, 86}, 2, 3},
        {{51, 86}, 3, 3}, {{-49, -86}, 3, 2}, {{-51, -86}, 3, 3}, {{100, 0}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stroke " << c.delta.x << "," << c.delta.y);
        Launch& l = h.launch();
        l.gliderThisRound = 3;
        l.eBoostThisRound = 3;
        l.usingEboost = false;
        l.glider->SetActive(false);
        PointerStroke({320, 600}, eng::Vec2{320, 600} + c.delta);
        EXPECT_EQ(l.gliderThisRound, c.gliders);
        EXPECT_EQ(l.eBoostThisRound, c.boosts);
    }
}

// A quick stroke can go down and move on before the frame sees it: it starts where it went down.
TEST_F(Swipes, AStrokeStartsWhereItWentDownEvenWithinOneFrame) {
    Launch& l = h.launch();
    h.input().PointerDown({320, 600});
    h.input().PointerUp({320, 500});
    h.Frames(2);
    EXPECT_EQ(l.eBoostThisRound, 2) << "pointer down and up in one frame";
    // The e-boost from the first half is still in force at this point, which doesn't keep the
    // glider from opening.
    h.input().TouchBegin(1, {320, 400});
    h.input().TouchMove(1, {320, 600});
    h.Frames(1);
    h.input().TouchEnd(1, {320, 600});
    h.Frames(1);
    EXPECT_EQ(l.gliderThisRound, 2) << "finger down and moved in one frame";
}

TEST_F(Swipes, GliderTurnsBackHalvesTheSpeedAndLastsFiveSeconds) {
    struct Case {
        float vx, expected;
    } cases[] = {{300, -150}, {-300, 150}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        Launch& l = h.launch();
        // The sideways speed is reversed and halved, 300 becoming -150, while the fall of 80 is
        // dropped entirely. OnSwipeUp is called directly, so no input rule plays a part.
        l.rb->SetVelocity({c.vx, -80});
        l.OnSwipeUp();
        EXPECT_FLOAT_EQ(l.rb->Velocity().x, c.expected);
        EXPECT_FLOAT_EQ(l.rb->Velocity().y, 0);
        EXPECT_EQ(l.rb->GravityScale(), 1);
        EXPECT_TRUE(l.glider->ActiveSelf());
        EXPECT_FALSE(l.rocket->ActiveSelf());
        EXPECT_FALSE(l.mainRocket->ActiveSelf());
        EXPECT_TRUE(l.mouseAnimator->GetBool("NoHands"));
        // At 60 frames a second, 299 frames end one short of 5 s, so the two checks pin the
        // closing to a single frame.
        h.Frames(299);
        EXPECT_TRUE(l.glider->ActiveSelf()) << "still out just before 5 s";
        h.Frames(1);
        EXPECT_FALSE(l.glider->ActiveSelf());
        EXPECT_TRUE(l.rocket->ActiveSelf());
        EXPECT_EQ(l.rb->GravityScale(), 5);
        EXPECT_FALSE(l.mouseAnimator->GetBool("NoHands"));
        // The end of the glider has set gravity to 5. It goes back to 0, the fixture's floating
        // state, for the next case.
        l.rb->SetGravityScale(0);
    }
    // The loop doesn't refill the counter, so its three cases use up exactly the three gliders
    // from SetUp.
    EXPECT_EQ(h.launch().gliderThisRound, 0);
    EXPECT_EQ(h.launch().gliderText->text, "0");
    EXPECT_EQ(GameManager::glidersUsedAllTime, 3);
    EXPECT_EQ(GameManager::glider, 0) << "the owned count is never used up";

    h.launch().OnSwipeUp();  // none left
    EXPECT_FALSE(h.launch().glider->ActiveSelf());
    EXPECT_EQ(GameManager::glidersUsedAllTime, 3);
}

TEST_F(Swipes, EboostKicksStraightUpAndLocksForTwoSeconds) {
    Launch& l = h.launch();
    h.mouse().transform().SetRotation(-120);
    l.rb->SetVelocity({250, -600});
    l.OnSwipeDown();
    EXPECT_FLOAT_EQ(l.rb->Velocity().x, 0);
    // The kick replaces the old velocity and isn't added to it: neither the 250 sideways nor the
    // fall of 600 leaves a trace.
    EXPECT_FLOAT_EQ(l.rb->Velocity().y, 2000 / l.rb->mass);
    EXPECT_EQ(h.mouse().transform().Rotation(), 0);
    EXPECT_TRUE(l.usingEboost);
    EXPECT_TRUE(l.mainRocket->ActiveSelf());
    EXPECT_EQ(l.boostText->text, "2");
    EXPECT_EQ(GameManager::boostUsedAllTime, 1);

    h.Frames(60);
    // This refused swipe must not restart the lock either. If it did, the lock would last until 3
    // s and the check at 2 s would fail.
    l.OnSwipeDown();  // 1 s later: locked, costs nothing
    EXPECT_EQ(l.eBoostThisRound, 2);
    EXPECT_EQ(GameManager::boostUsedAllTime, 1);
    h.Frames(60);
    EXPECT_FALSE(l.usingEboost);
    h.Frames(30);
    l.OnSwipeDown();  // 2.5 s after the first
    EXPECT_EQ(l.eBoostThisRound, 1);
    EXPECT_EQ(GameManager::boostUsedAllTime, 2);
}

TEST_F(Swipes, EboostClosesTheGliderWhoseRoutineStillEnds) {
    Launch& l = h.launch();
    l.OnSwipeUp();
    h.Frames(60);
    l.OnSwipeDown();
    // The e-boost puts the rocket and the gravity back at once, without waiting for the glider's
    // routine to do it.
    EXPECT_FALSE(l.glider->ActiveSelf());
    EXPECT_TRUE(l.rocket->ActiveSelf());
    EXPECT_EQ(l.rb->GravityScale(), 5);
    EXPECT_GT(l.rb->Velocity().y, 2000 / l.rb->mass - 5);  // the kick of 2000, less a step of gravity
    EXPECT_TRUE(l.mouseAnimator->GetBool("NoHands")) << "only the glider's routine clears it";
    // With the 60 frames before the e-boost this makes 299 since the glider opened.
    h.Frames(239);
    EXPECT_TRUE(l.mouseAnimator->GetBool("NoHands"));
    h.Frames(1);  // 5 s after the glider opened
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoHands"));
}

// Swipes are ignored before the launch at any height tried, and after it when the mouse is as low
// as 4. Touch, pointer and keys are all tried, with strokes of 200 that would otherwise count.
// Nothing is spent, so the counters need no refill between cases.
TEST_F(Swipes, NothingCountsOffTheFlightBranch) {
    struct Case {
        bool launched;
        float height;
    } cases[] = {{false, 500}, {true, 4}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "launched " << c.launched << " at " << c.height);
        Launch& l = h.launch();
        l.notLaunched = !c.launched;
        l.rb->SetKinematic(true);  // held at the height under test
        l.rb->SetPosition({0, c.height});
        Flick({300, 300}, {0, 200});
        PointerStroke({300, 600}, {300, 400});
        Key(eng::Key::Up);
        Key(eng::Key::Down);
        EXPECT_EQ(l.gliderThisRound, 3);
        EXPECT_EQ(l.eBoostThisRound, 3);
    }
}

TEST_F(Swipes, ArrowKeysSteerAndSwipe) {
    Launch& l = h.launch();
    struct Case {
        bool left, right;
        int direction;
    } cases[] = {{true, false, -1}, {false, true, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right);
        // Speed and fuel start afresh in each case, so the sign of the speed and the fuel burnt
        // come from this case's keys alone. Both keys together cancel out and burn nothing.
        l.rb->SetVelocity({0, 0});
        l.currentfuel = 50000;
        if (c.left) h.input().KeyDown(eng::Key::Left);
        if (c.right) h.input().KeyDown(eng::Key::Right);
        h.Frames(5);
        h.input().KeyUp(eng::Key::Left);
        h.input().KeyUp(eng::Key::Right);
        h.Frames(1);
        float vx = l.rb->Velocity().x;
        EXPECT_EQ(vx > 0 ? 1 : vx < 0 ? -1 : 0, c.direction);
        EXPECT_EQ(l.currentfuel < 50000, c.direction != 0);
    }
    // Held keys swipe once per press, through the same rules as a finger.
    h.input().KeyDown(eng::Key::Up);
    h.Frames(30);
    EXPECT_TRUE(l.glider->ActiveSelf());
    EXPECT_EQ(l.gliderThisRound, 2);
    h.input().KeyUp(eng::Key::Up);
    Key(eng::Key::Down);
    EXPECT_EQ(l.eBoostThisRound, 2);
    EXPECT_FALSE(l.glider->ActiveSelf());
    Key(eng::Key::Down);
    EXPECT_EQ(l.eBoostThisRound, 2) << "inside the e-boost's 2 s";
}

TEST_F(Swipes, RoundResetRefillsTheCountersFromTheRecord) {
    Launch& l = h.launch();
    // The owned counts differ from the round's 3 and 3, so the values after the reset can only
    // have come from the record.
    GameManager::glider = 2;
    GameManager::eBoost = 1;
    l.OnSwipeUp();
    l.OnSwipeDown();
    // The e-boost closed the first glider, so this opens a second. The reset then meets an open
    // glider, a locked e-boost and routines still under way.
    l.OnSwipeUp();
    l.ResetScene();
    EXPECT_EQ(l.gliderThisRound, 2);
    EXPECT_EQ(l.eBoostThisRound, 1);
    EXPECT_EQ(l.gliderText->text, "2");
    EXPECT_FALSE(l.usingEboost);
    EXPECT_FALSE(l.glider->ActiveSelf());
    EXPECT_EQ(GameManager::glider, 2);
    EXPECT_EQ(GameManager::eBoost, 1);
    // The old routines still end, setting what the reset already set.
    h.Frames(300);
    EXPECT_FALSE(l.glider->ActiveSelf());
    EXPECT_EQ(l.rb->GravityScale(), 5);
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoHands"));
}

}  // namespace
