// The easy grab: a press near the resting mouse grabs it, a miss pulses around it, and a new
// installation's first screen shows the drag hint until the first drag.
#include <gtest/gtest.h>

#include "game/scene/Tuning.h"
#include "support/Harness.h"

namespace {

struct GrabCase {
    const char* where;
    eng::Vec2 offset;  // from the resting mouse's centre, world units
    bool grabs;
};

TEST(Grab, APressNearTheRestingMouseGrabsItAndAMissPulses) {
    const float r = tuning::kGrabRadius;
    const GrabCase cases[] = {
        {"on its body", {0, 0}, true},
        {"just above its head", {0, 8}, true},
        {"beside it, inside the circle", {r - 0.5f, 0}, true},
        {"below and to the left", {-r * 0.6f, -r * 0.6f}, true},
        {"just outside the circle", {0, r + 1}, false},
        {"far away", {60, 40}, false},
    };
    for (const GrabCase& c : cases) {
        GameHarness h;
        h.Build();
        h.Frames(2);
        const eng::Vec2 centre = h.mouse().transform().Position().xy();
        h.PointerDown(centre + c.offset);
        h.Frames(1);
        EXPECT_EQ(h.launch().isPressed, c.grabs) << c.where;
        EXPECT_EQ(h.scene().FindAnyByName("GrabPulse")->ActiveSelf(), !c.grabs) << c.where;
        // A grab from the circle drags and launches like one on the body.
        h.PointerMove(centre + eng::Vec2{-10, -30});
        h.Frames(2);
        h.PointerUp(centre + eng::Vec2{-10, -30});
        h.Frames(20);
        EXPECT_EQ(!h.launch().notLaunched, c.grabs) << c.where;
    }
}

TEST(Grab, TheCircleIsGoneOnceTheMouseIsOnItsWay) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    const eng::Vec2 rest = h.mouse().transform().Position().xy();
    h.DragAndRelease(rest + eng::Vec2{0, -30}, 30);
    ASSERT_FALSE(h.launch().notLaunched);
    EXPECT_FALSE(h.scene().FindAnyByName("GrabZone")->ActiveSelf());
    // A press where the mouse rested no longer does anything.
    h.PointerDown(rest);
    h.Frames(1);
    EXPECT_FALSE(h.launch().isPressed);
    EXPECT_FALSE(h.scene().FindAnyByName("GrabPulse")->ActiveSelf()) << "no pulse in flight";
}

TEST(Grab, DragHintShowsOnANewInstallationUntilTheFirstDrag) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    eng::SceneObject* hand = h.scene().FindAnyByName("DragHintHand");
    EXPECT_TRUE(hand->ActiveSelf());
    const eng::Vec3 first = hand->transform().Position();
    h.Frames(40);
    EXPECT_NE(hand->transform().Position().y, first.y) << "the hand pulls";
    h.DragAndRelease(h.mouse().transform().Position().xy() + eng::Vec2{0, -30}, 2);
    EXPECT_FALSE(hand->ActiveSelf());

    GameHarness seen;
    seen.store().SetString("FirstGame", "False");
    seen.Build();
    seen.Frames(2);
    EXPECT_FALSE(seen.scene().FindAnyByName("DragHintHand")->ActiveSelf());
}

}  // namespace
