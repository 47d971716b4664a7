// Bounce pads: who bounces, how hard and at what lean, the fuel they give back, the counters and
// achievements, and the same through the physics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/ItemTemplates.h"
#include "game/state/GameManager.h"
#include "game/world/Bounce.h"
#include "game/world/CollectCoinEffect.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/IdleAnimation.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// Copies start 8000 units above the mouse's spot at 12000, so no pad touches it by accident; the
// tests that don't go through the physics call the trigger by hand.
constexpr eng::Vec3 kAway{0, 20000, -1};
constexpr eng::Vec3 kMouseSpot{100, 12000, 0};

// Each test starts with one medium pad copied from the template and a mouse already in flight.
// Most tests then go through Hit and read velocity, fuel, counters or labels straight away; since
// no frame runs in between, they see the bounce's own result and nothing of gravity or idle
// motion.
class BouncePad : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build();
        // Templates are built only if the harness has not set bronzeCoin yet; Copy needs
        // mediumPlatform and its siblings to exist.
        if (!h.launch().bronzeCoin) BuildItemTemplates(h.scene(), h.launch());
        h.Frames(1);
        pad = &Copy(h.launch().mediumPlatform);
        bounce = pad->Get<Bounce>();
        Fly();
        eng::Log::Clear();
    }
    eng::SceneObject& Copy(eng::SceneObject* original) {
        eng::SceneObject& o = h.scene().Instantiate(*original, kAway);
        h.Frames(1);
        return o;
    }
    // The mouse launched and on its own: no band, no gravity unless a test wants it.
    void Fly() {
        // These flags and the disabled spring stand in for a real launch. Gravity goes to zero
        // here, so a test that wants it must set it again after each call.
        Launch& l = h.launch();
        l.notLaunched = false;
        l.startedLaunch = true;
        l.springJoint->enabled = false;
        l.rb->SetGravityScale(0);
        h.mouse().transform().SetPosition(kMouseSpot);
    }
    // Hits the pad with the mouse moving at `v`, as the trigger does.
    void Hit(eng::Vec2 v) {
        // The velocity is set first because the bounce judges and changes the mouse's speed at the
        // moment of contact.
        h.launch().rb->SetVelocity(v);
        bounce->TriggerEntered(*h.mouse().Get<eng::Collider>());
    }
    // Moves a pad for good: its idle motion is re-based on the new place, as the rearrangement does.
    static void Place(eng::SceneObject& p, eng::Vec3 at) {
        eng::Transform& t = p.transform();
        t.SetPosition(at);
        p.Get<eng::IdleAnimation>()->SetRestPose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    }
    eng::Vec2 V() { return h.launch().rb->Velocity(); }
    float Mass() { return h.launch().rb->mass; }
    std::vector<std::string> LogLines() {
        const auto& r = eng::Log::Recent();
        return {r.begin(), r.end()};
    }
    int Labels() {
        int n = 0;
        // Only active labels count, and no frame runs between direct hits, so labels from several
        // hits add up.
        for (auto& o : h.scene().Objects()) n += o->Get<CollectCoinEffect>() && o->ActiveInHierarchy();
        return n;
    }

    GameHarness h;
    eng::SceneObject* pad = nullptr;
    Bounce* bounce = nullptr;
};

TEST_F(BouncePad, OnlyALaunchedMouseThatIsNotRisingBounces) {
    // The limit lies at zero: a climb of 0.01 is refused, while a vertical speed of exactly 0
    // bounces. The -100 case would bounce but for the launch flag.
    struct Case {
        bool launched;
        float vy;
        bool bounces;
    } cases[] = {{true, 0.01f, false}, {true, 300, false}, {false, -100, false}, {true, 0, true}, {true, -300, true}};
    for (const Case& c : cases) {
        // A bounce switches the pad off, so each case has to switch it back on.
        pad->SetActive(true);
        h.launch().notLaunched = !c.launched;
        GameManager::moneyCollectedThisRound = 0;
        GameManager::platformBouncesAllTime = 0;
        Hit({20, c.vy});
        if (c.bounces) {
            // The throw is an impulse, so its speed is forceValue over the mass. If the fall were
            // not cancelled first, the -300 case would come out 300 lower than the one at 0.
            EXPECT_NEAR(V().y, bounce->forceValue / Mass(), 1e-3f) << c.vy << ": the fall is stopped, then thrown";
            EXPECT_NEAR(V().x, 20, 1e-4f) << "the sideways speed is kept";
            EXPECT_FALSE(pad->ActiveSelf());
        } else {
            EXPECT_NEAR(V().y, c.vy, 1e-4f) << c.vy << (c.launched ? "" : " before the launch");
            EXPECT_TRUE(pad->ActiveSelf()) << c.vy;
            EXPECT_EQ(GameManager::moneyCollectedThisRound, 0) << c.vy;
            EXPECT_EQ(GameManager::platformBouncesAllTime, 0) << c.vy;
        }
    }
    // Two of the five cases bounce, and each leaves one label.
    EXPECT_EQ(Labels(), 2);
}

TEST_F(BouncePad, AGliderHalvesTheThrow) {
    h.launch().glider->SetActive(true);
    Hit({0, -200});
    EXPECT_NEAR(V().y, bounce->forceValue * 0.5f / Mass(), 1e-3f);
}

TEST_F(BouncePad, TheMouseLeansIntoItsSidewaysTravel) {
    struct Case {
        float vx;
        // Rotation reads back in 0 to 360, so a lean of 60 degrees to the right shows as 300. A
        // sideways speed of exactly 50 is still upright; 50.01 leans.
        float rotation;  // as read back
    } cases[] = {{0, 0}, {50, 0}, {-50, 0}, {50.01f, 300}, {-50.01f, 60}, {400, 300}, {-400, 60}};
    for (const Case& c : cases) {
        pad->SetActive(true);
        // Starting at 17 degrees proves that the bounce sets the angle outright: the slow cases
        // must come back to 0 rather than stay at 17.
        h.mouse().transform().SetRotation(17);
        Hit({c.vx, -100});
        EXPECT_FLOAT_EQ(h.mouse().transform().Rotation(), c.rotation) << c.vx;
    }
}

TEST_F(BouncePad, RefillsAShareOfTheTankByThePlatformFuelUpgrade) {
    // The share is 5% of the tank for bonus 0 and 5% more for each level up to 3. With a 10000
    // pack the tank is 60000, so bonus 1 adds 6000 and 1000 becomes 7000. The result is capped at
    // the tank: 45000 plus 7500 stops at 50000. An overdrawn -100 is filled from where it stands,
    // to 2400, and a bonus outside 0 to 3 adds nothing.
    struct Case {
        double bonus, fuelPack;
        float before, after;
    } cases[] = {
        {0, 0, 1000, 3500}, {1, 0, 1000, 6000},   {2, 0, 1000, 8500},   {3, 0, 1000, 11000},
        {0, 0, 0, 2500},    {3, 0, 50000, 50000}, {2, 0, 45000, 50000}, {1, 10000, 1000, 7000},
        {0, 0, -100, 2400}, {4, 0, 1000, 1000},   {-1, 0, 1000, 1000},
    };
    Launch& l = h.launch();
    const float bar = l.fuelBar->value;
    for (const Case& c : cases) {
        pad->SetActive(true);
        GameManager::platformFuelBonus = c.bonus;
        GameManager::fuelPack = c.fuelPack;
        l.currentfuel = c.before;
        Hit({0, -100});
        EXPECT_FLOAT_EQ(l.currentfuel, c.after) << "bonus " << c.bonus << " from " << c.before;
    }
    EXPECT_EQ(l.fuelBar->value, bar) << "the bar follows the flight step, not the bounce";
}

TEST_F(BouncePad, ABouncePaysShowsItsValueAndCounts) {
    // The figures start above zero to show that a bounce adds to them instead of setting them.
    GameManager::moneyCollectedThisRound = 2;
    GameManager::totalPlatformsHit = 4;
    GameManager::platformBouncesAllTime = 10;
    const eng::Vec3 at{-700, 3000, -1};
    // A plain move will do here, as no frame runs before the checks and the idle motion gets no
    // chance to act.
    pad->transform().SetPosition(at);
    Hit({0, -100});
    EXPECT_DOUBLE_EQ(GameManager::moneyCollectedThisRound, 2 + bounce->value);
    EXPECT_EQ(h.launch().currentMoneyThisRoundText->text, eng::fmt::Money(2 + bounce->value));
    EXPECT_EQ(GameManager::totalPlatformsHit, 5);
    EXPECT_EQ(GameManager::platformBouncesAllTime, 11);
    EXPECT_TRUE(GameManager::didBounce);
    // The money goes up, yet a bounce does not count as a coin.
    EXPECT_EQ(GameManager::totalCoinsCollected, 0);
    for (auto& o : h.scene().Objects()) {
        if (!o->Get<CollectCoinEffect>() || !o->ActiveInHierarchy()) continue;
        EXPECT_EQ(o->Get<eng::TextMesh>()->text, eng::fmt::Money(bounce->value));
        EXPECT_EQ(o->transform().Position(), at);
    }
    // Without this count the loop above would also pass if no label had appeared.
    EXPECT_EQ(Labels(), 1);
}

TEST_F(BouncePad, BounceCountsReachTheirAchievementsAtTwentyFiveAndFifty) {
    struct Case {
        // This is the count before the hit, which adds one before the thresholds are tested: 24
        // becomes 25 and reports, 23 becomes 24 and does not. Past a threshold each bounce reports
        // again, as 300 shows.
        double before;
        std::vector<std::string> lines;
    } cases[] = {
        {23, {}},
        {24, {"Bounce"}},
        {48, {"Bounce"}},
        {49, {"Bounce", "BounceBounce"}},
        {300, {"Bounce", "BounceBounce"}},
    };
    for (const Case& c : cases) {
        pad->SetActive(true);
        GameManager::platformBouncesAllTime = c.before;
        // The journal is emptied so that a case sees its own reports and not those of the case
        // before.
        eng::ServicesJournal::Clear();
        Hit({0, -100});
        EXPECT_EQ(GameHarness::Reports(), c.lines) << c.before;
    }
}

TEST_F(BouncePad, EveryPadThrowsAFallStoppedMouseUpAtAFewHundredUnitsASecond) {
    Launch& l = h.launch();
    float last = 0;
    // The order matters: each throw is compared with the one before, so the pads must run from
    // small to extra large.
    for (eng::SceneObject* t : {l.smallPlatform, l.mediumPlatform, l.largePlatform, l.extraLargePlatform}) {
        eng::SceneObject& p = Copy(t);
        Fly();
        // Hit works through this field, so it has to point at the new copy before the call.
        bounce = p.Get<Bounce>();
        Hit({0, -500});
        EXPECT_GE(V().y, 180) << t->name;
        EXPECT_LE(V().y, 450) << t->name;
        EXPECT_GT(V().y, last) << t->name << " throws harder than the smaller pad";
        last = V().y;
    }
}

// Through the physics: the pad's trigger decides, with gravity on.
TEST_F(BouncePad, AFallingMouseBouncesOffAPadAndARisingOnePassesThrough) {
    Launch& l = h.launch();
    l.rb->SetGravityScale(5);
    Place(*pad, kMouseSpot + eng::Vec3{0, -30, -1});
    l.rb->SetVelocity({0, -150});
    // The loop stops on the frame the pad goes off, so the speed is read before gravity has worn
    // the throw down.
    for (int f = 0; f < 60 && pad->ActiveSelf(); ++f) h.Frames(1);
    EXPECT_FALSE(pad->ActiveSelf());
    EXPECT_GT(V().y, 200);
    EXPECT_EQ(GameManager::platformBouncesAllTime, 1);

    eng::SceneObject& other = Copy(h.launch().largePlatform);
    // Fly puts the mouse back on its spot and clears gravity, which is why the next line sets it
    // again.
    Fly();
    l.rb->SetGravityScale(5);
    Place(other, kMouseSpot + eng::Vec3{0, 30, -1});
    l.rb->SetVelocity({0, 300});
    for (int f = 0; f < 30; ++f) h.Frames(1);
    // The pad sits 30 above the start, so 40 lies beyond it.
    EXPECT_GT(h.mouse().transform().Position().y, kMouseSpot.y + 40) << "it went through";
    EXPECT_TRUE(other.ActiveSelf());
    EXPECT_EQ(GameManager::platformBouncesAllTime, 1);
}

}  // namespace
