// Picking up coins, bags and the spaceman: the magnet's pull, what a pickup adds and shows, the
// coin counts and their achievements, and the value label's short life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/ItemTemplates.h"
#include "game/state/GameManager.h"
#include "game/world/CollectCoinEffect.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "support/Harness.h"

namespace {

// Far above the field, where nothing else is.
constexpr eng::Vec3 kAway{0, 20000, -1};
// Eight thousand units below the spot where copies are parked, so a parked copy is out of the
// magnet's reach. The mouse has z 0 while items have z -1, and that difference counts in the
// magnet's distance.
constexpr eng::Vec3 kMouseSpot{100, 12000, 0};

// Holds a started scene with item templates. Most tests call a pickup's trigger directly with the
// mouse's collider, so that its effects show without physics; the last test goes through a real
// contact.
class Pickup : public ::testing::Test {
protected:
    // The log is cleared last, after building and the first frame, because the tests compare the
    // whole log with the lines a pickup writes.
    void SetUp() override {
        h.Build();
        if (!h.launch().bronzeCoin) BuildItemTemplates(h.scene(), h.launch());
        h.Frames(1);
        eng::Log::Clear();
    }
    // A started copy of a template, out of everyone's way.
    eng::SceneObject& Copy(eng::SceneObject* original) {
        eng::SceneObject& o = h.scene().Instantiate(*original, kAway);
        h.Frames(1);
        return o;
    }
    // The mouse in flight at `at`, held still so that only the rule under test moves things.
    void Fly(eng::Vec3 at = kMouseSpot) {
        // Puts the launch into its in-flight state by hand. The spring and gravity must be off, or
        // they would move the mouse while a test measures distances to it.
        Launch& l = h.launch();
        l.notLaunched = false;
        l.startedLaunch = true;
        l.springJoint->enabled = false;
        l.rb->SetGravityScale(0);
        h.mouse().transform().SetPosition(at);
        l.rb->SetVelocity({0, 0.01f});  // just moving: a mouse at rest would end the round
    }
    eng::Collider& MouseCollider() { return *h.mouse().Get<eng::Collider>(); }
    std::vector<eng::SceneObject*> Labels() {
        std::vector<eng::SceneObject*> out;
        // Counts only labels that are showing. One that is marked for destruction may still be in
        // the scene's list, so it is left out explicitly.
        for (auto& o : h.scene().Objects())
            if (o->Get<CollectCoinEffect>() && o->ActiveInHierarchy() && !o->IsMarkedForDestroy())
                out.push_back(o.get());
        return out;
    }
    static std::vector<std::string> LogLines() {
        const auto& r = eng::Log::Recent();
        return {r.begin(), r.end()};
    }
    GameHarness h;
};

TEST_F(Pickup, TheMagnetPullsOnlyInFlightAndWithinItsReach) {
    // The reach equals the magnet level, and its edge is outside. The offset (4, 8, -1) has length
    // 9, as 16 + 64 + 1 = 81, so level 9 does nothing and 9.5 pulls. The offset (-6, 18, -1) has
    // length 19, as 36 + 324 + 1 = 361.
    struct Case {
        double level;
        bool launched;
        eng::Vec3 offset;  // coin from mouse; z -1 against the mouse's 0
        bool pulled;
        const char* why;
    } cases[] = {
        {0, true, {0.5f, 0, -1}, false, "no magnet"},
        {19, false, {4, 8, -1}, false, "still in the slingshot"},
        {9, true, {4, 8, -1}, false, "exactly at the reach (a distance of 9 in 3D)"},
        {9.5, true, {4, 8, -1}, true, "just inside"},
        {19, true, {4, 8, -1}, true, "well inside"},
        {19, true, {-6, 18, -1}, false, "at the reach of 19 the other way"},
        {1000, true, {0.5f, 0, -1}, true, "so close that the step would pass the mouse"},
    };
    eng::SceneObject& coin = Copy(h.launch().bronzeCoin);
    auto* magnet = coin.Get<CollectMoney>();
    for (const Case& c : cases) {
        // The flight state is set up anew for each case, since Fly clears notLaunched and the next
        // line may set it again. In the other order, the slingshot case would be lost.
        Fly();
        h.launch().notLaunched = !c.launched;
        GameManager::magnetLevel = c.level;
        const eng::Vec3 mouse = h.mouse().transform().Position();
        const eng::Vec3 start = mouse + c.offset;
        coin.transform().SetPosition(start);
        // One step is called directly instead of running a frame, so the coin's movement is the
        // magnet's alone and a pickup cannot hide the coin halfway through the table.
        magnet->FrameStep();
        const eng::Vec3 now = coin.transform().Position();
        if (!c.pulled) {
            EXPECT_EQ(now, start) << c.why;
            continue;
        }
        const float d = c.offset.Length();
        // The pull grows as the coin gets closer. At level 19 and distance 9 a step is 10 * 0.5 /
        // 60, about 0.083. At level 1000 and distance 1.12 it would be about 8.3, far past the
        // mouse, so the coin must stop exactly on it.
        const float step = (1.0f / 60) * (float(c.level) - d) * 0.5f;
        const eng::Vec3 expected = step >= d ? mouse : start - c.offset * (step / d);
        EXPECT_NEAR(now.x, expected.x, 1e-4f) << c.why;
        // The tolerance for y is wider because y is near 12000, where neighbouring float values
        // are already about 0.001 apart.
        EXPECT_NEAR(now.y, expected.y, 1e-3f) << c.why;
        EXPECT_NEAR(now.z, expected.z, 1e-4f) << c.why;
        EXPECT_LE((mouse - now).Length(), d) << c.why;
    }
}

TEST_F(Pickup, TheMagnetLeavesTheSpacemanWhereHeIs) {
    eng::SceneObject& coin = Copy(h.launch().silverCoin);
    eng::SceneObject& man = Copy(h.launch().spaceman);
    Fly();
    GameManager::magnetLevel = 50;
    // Coin and spaceman sit equally far from the mouse on opposite sides, well within the reach of
    // 50. The coin's movement proves that the magnet works, so the spaceman's exact stillness
    // means something.
    const eng::Vec3 coinStart = kMouseSpot + eng::Vec3{-15, 0, -1};
    const eng::Vec3 manStart = kMouseSpot + eng::Vec3{15, 0, -1};
    coin.transform().SetPosition(coinStart);
    man.transform().SetPosition(manStart);
    h.Frames(5);
    EXPECT_GT(coin.transform().Position().x, coinStart.x + 0.5f) << "the magnet is on";
    EXPECT_EQ(man.transform().Position(), manStart);
    EXPECT_TRUE(man.ActiveSelf());
}

TEST_F(Pickup, ACoinAddsItsValueShowsItAndCounts) {
    eng::SceneObject& coin = Copy(h.launch().bronzeCoin);
    coin.Get<CollectMoney>()->value = 0.25;  // a value below one dollar shows without a leading zero
    const eng::Vec3 at{300, 4000, -1};
    coin.transform().SetPosition(at);
    // Each counter starts at a different value above zero, so a counter that is overwritten, or
    // mixed up with another, would not give 1.25, 8 and 42.
    GameManager::moneyCollectedThisRound = 1;
    GameManager::totalCoinsCollected = 7;
    GameManager::coinsCollectedAllTime = 41;

    coin.Get<CollectMoney>()->TriggerEntered(MouseCollider());

    EXPECT_DOUBLE_EQ(GameManager::moneyCollectedThisRound, 1.25);
    EXPECT_EQ(h.launch().currentMoneyThisRoundText->text, "$1.25");
    EXPECT_EQ(GameManager::totalCoinsCollected, 8);
    EXPECT_EQ(GameManager::coinsCollectedAllTime, 42);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Coin Total: 42"});
    EXPECT_FALSE(coin.ActiveSelf());

    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    eng::SceneObject& label = *labels[0];
    EXPECT_EQ(label.Get<CollectCoinEffect>()->valueText->text, "$.25");
    EXPECT_EQ(label.Get<CollectCoinEffect>()->valueText, label.Get<eng::TextMesh>()) << "the copy's own text";
    EXPECT_EQ(label.transform().Position(), at);
    EXPECT_EQ(label.transform().Rotation(), 0);
    EXPECT_TRUE(h.launch().bronzeCoin->Get<CollectMoney>()->collectingEffect->Get<eng::TextMesh>()->text.empty())
        << "the template keeps its blank text";

    // It rises and fades, and is gone after its second.
    auto* text = label.Get<eng::TextMesh>();
    const float alpha = text->color.a;
    // 45 frames are three quarters of a second, with the label still there to be measured. The 16
    // after them make 61, one frame past its life of a second.
    h.Frames(45);
    EXPECT_GT(label.transform().Position().y, at.y + 5);
    EXPECT_LT(text->color.a, alpha);
    h.Frames(16);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(Pickup, CoinCountsReachTheirAchievementsAtOneAndTwoHundred) {
    // The checks are "at least 100" and "at least 200" and keep no memory, so each coin past a
    // limit reports again: 101 still sends CoinCollector, and 200 sends both keys. The bag used
    // here shows that bags count as coins.
    struct Case {
        double before;
        std::string line;
        std::vector<std::string> reports;
    } cases[] = {
        {98, "Coin Total: 99", {}},
        {99, "Coin Total: 100", {"CoinCollector"}},
        {100, "Coin Total: 101", {"CoinCollector"}},
        {150, "Coin Total: 151", {"CoinCollector"}},
        {198, "Coin Total: 199", {"CoinCollector"}},
        {199, "Coin Total: 200", {"CoinCollector", "MoneyBags"}},
        {1233, "Coin Total: 1234", {"CoinCollector", "MoneyBags"}},
    };
    eng::SceneObject& bag = Copy(h.launch().goldBag);
    for (const Case& c : cases) {
        // A pickup hides its object, so the same bag is switched on again for each case. Log and
        // journal are cleared too, as both are compared as a whole.
        bag.SetActive(true);
        GameManager::coinsCollectedAllTime = c.before;
        eng::Log::Clear();
        eng::ServicesJournal::Clear();
        bag.Get<CollectMoney>()->TriggerEntered(MouseCollider());
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.line}) << c.before;
        EXPECT_EQ(GameHarness::Reports(), c.reports) << c.before;
    }
}

TEST_F(Pickup, TheSpacemanPaysFiftyAndCountsAsNoCoin) {
    eng::SceneObject& man = Copy(h.launch().spaceman);
    GameManager::moneyCollectedThisRound = 0;
    GameManager::totalCoinsCollected = 3;
    // One short of the first coin achievement. If the spaceman counted as a coin, the total would
    // reach 100 and add a log line and a CoinCollector report to the checks below.
    GameManager::coinsCollectedAllTime = 99;
    man.Get<CollectSpaceman>()->TriggerEntered(MouseCollider());

    EXPECT_DOUBLE_EQ(GameManager::moneyCollectedThisRound, 50);
    EXPECT_EQ(h.launch().currentMoneyThisRoundText->text, "$50.00");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Spaceman Found!"}));
    EXPECT_EQ(GameHarness::Reports(), (std::vector<std::string>{"Spaceman"}));
    EXPECT_EQ(GameManager::totalCoinsCollected, 3);
    EXPECT_EQ(GameManager::coinsCollectedAllTime, 99);
    EXPECT_FALSE(man.ActiveSelf());
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Get<eng::TextMesh>()->text, "$50.00");
}

TEST_F(Pickup, FlyingThroughACoinCollectsItOnce) {
    eng::SceneObject& coin = Copy(h.launch().goldCoin);
    Fly();
    GameManager::moneyCollectedThisRound = 0;
    coin.transform().SetPosition(kMouseSpot + eng::Vec3{0, 1, -1});
    const double value = coin.Get<CollectMoney>()->value;
    h.Frames(1);
    EXPECT_FALSE(coin.ActiveSelf());
    EXPECT_DOUBLE_EQ(GameManager::moneyCollectedThisRound, value);
    // Ten more frames with the mouse held on the same spot. A second contact would raise the cash
    // above one coin's value and the count above one.
    h.Frames(10);
    EXPECT_DOUBLE_EQ(GameManager::moneyCollectedThisRound, value);
    EXPECT_EQ(GameManager::coinsCollectedAllTime, 1);
}

}  // namespace
