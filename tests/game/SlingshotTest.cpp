// The slingshot: press, drag within reach, release, the band's pull and the launch impulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/input/PressArea.h"
#include "platform/render/Render.h"
#include "support/Harness.h"

namespace {

TEST(Slingshot, DragStaysWithinReachOfTheAnchor) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    l.maxDragDistance = 2;
    eng::Vec2 anchor = l.hook->Position();
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    ASSERT_TRUE(l.isPressed);

    h.PointerMove(anchor + eng::Vec2{3, -4});  // 5 units away
    h.Frames(1);
    eng::Vec2 m = h.mouse().transform().Position().xy();
    EXPECT_NEAR((m - anchor).Length(), 2.0f, 1e-4f);
    EXPECT_NEAR(m.x - anchor.x, 1.2f, 1e-3f);  // in the pointer's direction
    EXPECT_NEAR(m.y - anchor.y, -1.6f, 1e-3f);
    EXPECT_NEAR(l.Holder->transform().Position().x, m.x, 1e-4f);

    h.PointerMove(anchor + eng::Vec2{0, -1.5f});
    h.Frames(1);
    m = h.mouse().transform().Position().xy();
    EXPECT_NEAR(m.x, anchor.x, 0.02f);
    EXPECT_NEAR(m.y, anchor.y - 1.5f, 0.02f);
    // While pressed both bodies are moved by code only.
    EXPECT_TRUE(l.rb->IsKinematic());
    EXPECT_TRUE(l.rbHolder->IsKinematic());
}

// Let go while the game is paused, the release is seen once it runs again: the band pulls from where
// the drag last had the mouse, not from wherever the pointer went to resume.
TEST(Slingshot, ADragLetGoDuringAPausePullsFromWhereItWasDragged) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    const eng::Vec2 dragged = l.hook->Position() + eng::Vec2{-10, -30};
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    h.PointerMove(dragged);
    h.Frames(2);
    h.Key(eng::Key::Escape);
    ASSERT_TRUE(h.scene().Paused());
    h.Tap("ResumeButton");  // the button let go and pressed again over the pause panel
    ASSERT_FALSE(h.scene().Paused());
    ASSERT_TRUE(l.startedLaunch);
    h.Frames(9);
    ASSERT_FALSE(l.notLaunched);
    EXPECT_GT(l.rb->Velocity().x, 0) << "thrown back past the anchor from the left";
}

// The press shape covers every part of the drawn mouse in the pouch, not only its small body.
TEST(Slingshot, APressAnywhereOnTheDrawnMouseGrabsItEvenWhenYankedAtOnce) {
    {
        GameHarness h;
        h.Build();
        h.Frames(1);
        auto* area = h.mouse().Get<eng::PressArea>();
        ASSERT_NE(area, nullptr);
        int parts = 0;
        std::vector<eng::Transform*> open(h.mouse().transform().Children());
        while (!open.empty()) {
            eng::Transform* child = open.back();
            open.pop_back();
            open.insert(open.end(), child->Children().begin(), child->Children().end());
            auto* art = child->Object().Get<eng::ShapeRenderer>();
            if (!art || !child->Object().ActiveInHierarchy()) continue;
            const eng::Bounds b = art->WorldBounds();
            ++parts;
            for (eng::Vec2 corner : {b.min, b.max})
                EXPECT_TRUE(area->Contains(corner)) << child->Object().name << " reaches past the press shape";
        }
        EXPECT_GE(parts, 3);
        // The press box itself stays on what is drawn.
        const eng::Vec2 pivot = h.mouse().transform().Position().xy();
        EXPECT_FALSE(area->Contains(pivot + eng::Vec2{0, 14}));
        EXPECT_FALSE(area->Contains(pivot + eng::Vec2{11, 0}));
    }
    const struct {
        const char* where;
        eng::Vec2 local;  // from the mouse's pivot
        bool grabs;
    } cases[] = {
        // Where the parts are drawn: their own units, drawn kMouseArtScale larger.
        {"body", {0, 0}, true},
        {"ear top", eng::Vec2{2.4f, 6.1f} * tuning::kMouseArtScale, true},
        {"eye", eng::Vec2{-0.9f, 3.2f} * tuning::kMouseArtScale, true},
        {"tail tip", eng::Vec2{-6.4f, -2.4f} * tuning::kMouseArtScale, true},
        {"rocket fin", eng::Vec2{4.1f, -4.5f} * tuning::kMouseArtScale, true},
        // Off the drawn mouse but near it: the grab circle around the resting mouse takes these.
        {"just above the ears", {0, 14}, true},
        {"well to the right", {11, 0}, true},
        {"far above", {0, 30}, false},
        {"far to the right", {30, 0}, false},
    };
    for (const auto& c : cases) {
        for (bool yank : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + (yank ? ", yanked in the same frame" : ""));
            GameHarness h;
            h.Build();
            h.Frames(2);
            const eng::Vec2 at = h.mouse().transform().Position().xy() + c.local;
            const eng::Vec2 pull = h.launch().hook->Position() + eng::Vec2{0, -30};
            h.PointerDown(at);
            if (yank) h.PointerMove(pull);
            h.Frames(1);
            EXPECT_EQ(h.launch().isPressed, c.grabs);
            if (c.grabs && yank) {
                // The drag then follows the pointer.
                EXPECT_NEAR(h.mouse().transform().Position().y, pull.y, 0.05f);
            }
        }
    }
}

TEST(Slingshot, BandFollowsThePouch) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    auto expectBandAt = [&](eng::Vec3 pouch, const char* what) {
        EXPECT_EQ(l.leftPole->points[0], (eng::Vec3{pouch.x - 8, pouch.y, 0})) << what;
        EXPECT_EQ(l.rightPole->points[0], (eng::Vec3{pouch.x + 8, pouch.y, 0})) << what;
    };
    // Dragged and let go: the band is drawn from where the pouch is in each frame.
    h.DragAndRelease(l.hook->Position() + eng::Vec2{-10, -30});
    expectBandAt(l.Holder->transform().LocalPosition(), "released");
    h.Frames(3);
    expectBandAt(l.Holder->transform().LocalPosition(), "springing back");

    // The offsets are in the pouch's own (local) units: a pouch under a moved parent draws from its
    // local position, not from where it is in the world.
    eng::SceneObject& rig = h.scene().Create("rig");
    rig.transform().SetPosition({100, 200, 0});
    eng::SceneObject& pouch = h.scene().Create("pouch", &rig);
    pouch.transform().SetLocalPosition({3, -4, 0});
    l.Holder = &pouch;
    h.Frames(1);
    expectBandAt({3, -4, 0}, "local position");
}

TEST(Slingshot, ForceTablesByExactLevel) {
    Launch l;
    struct Band {
        double level;
        float force;
    } bands[] = {{1, 0},   {2, 150}, {3, 250},   {4, 350}, {5, 450}, {6, 550}, {7, 650},
                 {8, 750}, {9, 850}, {10, 1050}, {1.5, 0}, {0, 0},   {11, 0}};
    for (const Band& b : bands) {
        GameManager::bandLevel = b.level;
        EXPECT_EQ(l.GetBandForce().y, b.force) << "band level " << b.level;
        EXPECT_EQ(l.GetBandForce().x, 0);
    }
    struct Cheese {
        double level;
        float force;
    } cheeses[] = {{0, 50}, {1, 250}, {2, 450}, {3, 750}, {4, 1050}, {5, 0}, {0.5, 0}, {-1, 0}};
    for (const Cheese& c : cheeses) {
        GameManager::cheeseLevel = c.level;
        EXPECT_EQ(l.GetCheeseForce().y, c.force) << "cheese level " << c.level;
    }
    EXPECT_EQ(l.GetBandReduction().y, -400);
    GameManager::ResetToInitial();
}

TEST(Slingshot, ReleaseLaunchesAfterReleaseTimeWithTheImpulse) {
    GameHarness h;
    eng::AudioClip air{"air", 44100, std::vector<float>(10, 0.f)};
    h.Build();
    h.launch().inAirMusic = &air;
    h.Frames(2);
    Launch& l = h.launch();
    // A press and release without moving: only the impulse decides, and on day one it is downward.
    eng::Vec2 start = h.mouse().transform().Position().xy();
    h.PointerDown(start);
    h.Frames(1);
    h.PointerUp(start);
    h.Frames(1);
    EXPECT_TRUE(l.startedLaunch);
    EXPECT_TRUE(l.notLaunched);
    EXPECT_FALSE(l.rb->IsKinematic());
    EXPECT_NE(l.audioSource->clip, &air);  // the music changes with the launch, not the release
    h.Frames(8);                           // 8 frames: 0.133 s of the 0.15 s
    EXPECT_TRUE(l.notLaunched);
    eng::Vec2 before = l.rb->Velocity();
    h.Frames(1);  // the 9th frame after the release
    EXPECT_FALSE(l.notLaunched);
    EXPECT_FALSE(l.springJoint->enabled);
    EXPECT_EQ(l.audioSource->clip, &air);
    EXPECT_TRUE(l.audioSource->IsPlaying());
    EXPECT_TRUE(GameManager::gameStarted);
    // Impulse (0, -350) over the mouse's mass, downward, less one step of gravity at most.
    EXPECT_NEAR(l.rb->Velocity().y - before.y, -350.0f / l.rb->mass, 1.0f);
    h.Frames(30);
    EXPECT_LT(h.mouse().transform().Position().y, start.y);
}

TEST(Slingshot, AFullDragThrowsTheMouseHighOnDayOne) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -100});  // pulled straight down, past the reach
    h.Frames(120);
    EXPECT_FALSE(l.notLaunched);
    EXPECT_GT(l.maxHeightReached, 400.0f) << "the first launch must reach the lowest coins";
    h.Frames(900);
    EXPECT_LT(h.mouse().transform().Position().y, 10.0f) << "and fall back to the ground";
}

// Each Height level lets the band stretch further, and the longer pull throws higher; the pouch
// never goes into the ground, even at the top level.
TEST(Slingshot, HeightLevelsLengthenThePullAndRaiseTheLaunch) {
    struct Case {
        double heightMultiplier;  // 1 + levels bought
        float reach = 0, apex = 0;
    } cases[] = {{1}, {2}, {11}};
    for (Case& c : cases) {
        GameHarness h;
        h.Build();
        h.Frames(2);
        GameManager::heightMultiplier = c.heightMultiplier;
        Launch& l = h.launch();
        const eng::Vec2 anchor = l.hook->Position();
        h.PointerDown(h.mouse().transform().Position().xy());
        h.Frames(1);
        h.PointerMove(anchor + eng::Vec2{0, -200});
        h.Frames(2);
        const eng::Vec2 pulled = h.mouse().transform().Position().xy();
        c.reach = (pulled - anchor).Length();
        EXPECT_NEAR(c.reach, l.DragReach(), 1e-3f);
        EXPECT_GT(pulled.y - 3.3f, 0.0f) << "the pulled mouse stays above the ground";
        h.PointerUp(anchor + eng::Vec2{0, -200});
        h.Frames(600);
        c.apex = l.maxHeightReached;
    }
    EXPECT_NEAR(cases[1].reach - cases[0].reach, tuning::kReachPerHeightLevel, 1e-3f);
    EXPECT_GT(cases[1].apex, cases[0].apex + 50) << "one level is felt";
    EXPECT_GT(cases[2].apex, cases[1].apex);
}

TEST(Slingshot, PressesOutsideTheWaitingPhaseDoNothing) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -30});
    ASSERT_TRUE(l.startedLaunch);
    l.PointerPressed();  // a second press after the release
    EXPECT_FALSE(l.isPressed);
    EXPECT_FALSE(l.rb->IsKinematic());
    h.Frames(20);
    l.PointerPressed();  // during the flight
    EXPECT_FALSE(l.isPressed);
    l.PointerReleased();
    EXPECT_FALSE(l.notLaunched);
}

TEST(Slingshot, FirstTimeHintChoiceAndItsSave) {
    struct Case {
        bool firstGame, firstEBoost, firstGlider;
        double eBoost, glider;
        const char* shown;  // hand shown right after the release, or ""
        bool afterGame, afterEBoost, afterGlider;
        bool saved;
    } cases[] = {
        {true, true, true, 1, 1, "leftHand", false, true, true, true},
        {false, true, true, 1, 1, "swipeDownHand", false, false, false, true},
        {false, true, true, 1, 0, "swipeDownHand", false, false, true, true},
        {false, true, true, 0, 2, "swipeUpHand", false, true, false, true},
        {false, false, true, 1, 0, "", false, false, true, false},
        {false, true, true, 0, 0, "", false, true, true, false},
    };
    for (const Case& c : cases) {
        GameHarness h;
        h.Build();
        GameManager::firstGame = c.firstGame;
        GameManager::firstEBoost = c.firstEBoost;
        GameManager::firstGlider = c.firstGlider;
        GameManager::eBoost = c.eBoost;
        GameManager::glider = c.glider;
        // Hands as plain objects so the test sees them shown and hidden.
        Launch& l = h.launch();
        auto& left = h.scene().Create("leftHand");
        auto& right = h.scene().Create("rightHand");
        auto& down = h.scene().Create("swipeDownHand");
        auto& up = h.scene().Create("swipeUpHand");
        for (auto* o : {&left, &right, &down, &up}) o->SetActive(false);
        l.leftHand = &left;
        l.rightHand = &right;
        l.swipeDownHand = &down;
        l.swipeUpHand = &up;
        h.Frames(1);
        // The record was loaded from the (empty) store at start; put the case back.
        GameManager::firstGame = c.firstGame;
        GameManager::firstEBoost = c.firstEBoost;
        GameManager::firstGlider = c.firstGlider;
        GameManager::eBoost = c.eBoost;
        GameManager::glider = c.glider;
        h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -20});
        SCOPED_TRACE(std::string("case showing '") + c.shown + "'");
        for (auto* o : {&left, &down, &up}) EXPECT_EQ(o->ActiveSelf(), o->name == c.shown) << o->name;
        EXPECT_FALSE(right.ActiveSelf());
        EXPECT_EQ(GameManager::firstGame, c.afterGame);
        EXPECT_EQ(GameManager::firstEBoost, c.afterEBoost);
        EXPECT_EQ(GameManager::firstGlider, c.afterGlider);
        EXPECT_EQ(h.store().HasKey("FirstGame"), c.saved);
        if (c.saved) {
            EXPECT_EQ(Launch::GetBool("FirstGame", true), c.afterGame);
        }
    }
}

TEST(Slingshot, SteeringHintShowsLeftThenRightHand) {
    GameHarness h;
    h.Build();
    Launch& l = h.launch();
    auto& left = h.scene().Create("leftHand");
    auto& right = h.scene().Create("rightHand");
    left.SetActive(false);
    right.SetActive(false);
    l.leftHand = &left;
    l.rightHand = &right;
    h.Frames(1);
    h.DragAndRelease(l.hook->Position() + eng::Vec2{0, -20});  // a fresh game: steering hint
    EXPECT_TRUE(left.ActiveSelf());
    EXPECT_EQ(left.transform().LocalPosition().x, -27);  // portrait
    EXPECT_EQ(right.transform().LocalPosition().x, 27);
    h.Frames(102);  // 1.7 s
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_TRUE(right.ActiveSelf());
    h.Frames(102);
    EXPECT_FALSE(right.ActiveSelf());
}

}  // namespace
