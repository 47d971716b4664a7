// The autopilot's policy on small screens of its own: what it buys, where it presses, how it flies.
#include <gtest/gtest.h>

#include "game/autopilot/Policy.h"

using autopilot::ChooseCard;
using autopilot::DecideFlight;
using autopilot::FlightView;
using autopilot::PressPoint;
using autopilot::ShopCard;
using autopilot::ShopView;
using autopilot::Strategy;

namespace {

ShopCard Card(const char* object, double price, bool atMax = false) {
    ShopCard c;
    c.object = object;
    c.price = price;
    c.atMax = atMax;
    return c;
}

// A shop as the screen shows it: a card is lit when its price is within the cash and it is not full.
ShopView Shop(double cash, std::vector<ShopCard> cards) {
    ShopView v;
    v.cash = cash;
    v.screenW = 640;
    v.screenH = 1136;
    for (ShopCard& c : cards) c.usable = !c.atMax && c.price <= cash;
    v.cards = std::move(cards);
    return v;
}

// Buys as the strategy would until it stops; the cash goes down by each price.
std::vector<std::string> Spend(Strategy s, ShopView v, int turn = 0) {
    std::vector<std::string> bought;
    for (int guard = 0; guard < 20; ++guard) {
        const int i = ChooseCard(s, v, turn);
        if (i < 0) break;
        ShopCard& c = v.cards[static_cast<std::size_t>(i)];
        EXPECT_LE(c.price, v.cash) << c.object << " bought without the cash";
        v.cash -= c.price;
        bought.push_back(c.object);
        c.atMax = true;  // one level each in these shops
        for (ShopCard& o : v.cards) o.usable = !o.atMax && o.price <= v.cash;
    }
    return bought;
}

}  // namespace

TEST(AutopilotPolicy, EachStrategyBuysOnlyWhatItCanAffordInItsOwnOrder) {
    const ShopView shop = Shop(30, {Card("BandItem", 20), Card("HeightItem", 12), Card("MagnetItem", 25),
                                    Card("FuelItem", 10), Card("GliderItem", 5, true)});
    struct Case {
        Strategy strategy;
        std::vector<std::string> bought;
    } cases[] = {
        // Cheapest first: the glider is full, so fuel (10), then height (12); 8 left buys nothing.
        {Strategy::Greedy, {"FuelItem", "HeightItem"}},
        // Band and tank while either is affordable: the band (20) before the cheaper height.
        {Strategy::BandFirst, {"FuelItem", "BandItem"}},
        // In card order, waiting at the first it cannot afford: band (20), then height (12) is more
        // than the 10 left, so it saves rather than skip to the tank.
        {Strategy::Balanced, {"BandItem"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Spend(c.strategy, shop), c.bought) << autopilot::StrategyName(c.strategy);

    int turn = 0;
    EXPECT_EQ(ChooseCard(Strategy::Greedy, Shop(4, {Card("BandItem", 8)}), turn), -1);
    EXPECT_EQ(ChooseCard(Strategy::Balanced, Shop(100, {}), turn), -1);
}

TEST(AutopilotPolicy, BalancedGoesRoundTheCardsAcrossDaysAndSkipsFullOnes) {
    ShopView shop = Shop(100, {Card("BandItem", 10), Card("HeightItem", 10, true), Card("FuelItem", 10)});
    int turn = 0;
    EXPECT_EQ(ChooseCard(Strategy::Balanced, shop, turn), 0);
    EXPECT_EQ(ChooseCard(Strategy::Balanced, shop, turn), 2);  // the full height card is passed over
    EXPECT_EQ(ChooseCard(Strategy::Balanced, shop, turn), 0);  // and round again
}

TEST(AutopilotPolicy, NeverPressesOutsideTheScreen) {
    eng::Vec2 p;
    // Wholly on the screen: the middle of the card.
    ASSERT_TRUE(PressPoint({100, 200, 300, 132}, 640, 1136, p));
    EXPECT_FLOAT_EQ(p.x, 250);
    EXPECT_FLOAT_EQ(p.y, 266);
    // Hanging off the left and the top edge: the middle of what is on the screen.
    const eng::Rect rects[] = {{-200, 1100, 300, 132}, {600, -50, 300, 132}, {-10, -10, 700, 1200}};
    for (const eng::Rect& r : rects) {
        ASSERT_TRUE(PressPoint(r, 640, 1136, p));
        EXPECT_TRUE(p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 1136) << p.x << "," << p.y;
        EXPECT_TRUE(r.Contains(p));
    }
    // Off the screen altogether, or empty: no press at all.
    EXPECT_FALSE(PressPoint({700, 200, 100, 100}, 640, 1136, p));
    EXPECT_FALSE(PressPoint({100, -300, 100, 100}, 640, 1136, p));
    EXPECT_FALSE(PressPoint({100, 100, 0, 100}, 640, 1136, p));
}

TEST(AutopilotPolicy, FliesTowardWhatItCanReachFirstAndUsesPowersWhenFalling) {
    FlightView rising;
    rising.mouse = {0, 500};
    rising.velocity = {0, 200};
    rising.fuel = 1;
    // A coin up and to the left, well within the packs' reach before the mouse gets there.
    rising.items = {{{-30, 800}, false}};
    EXPECT_EQ(DecideFlight(rising).steer, -1);
    // The same coin below a rising mouse is behind it.
    rising.items = {{{-30, 400}, false}};
    EXPECT_EQ(DecideFlight(rising).steer, 0);
    // A coin far off to the side and just ahead cannot be reached; with nothing else in sight it is
    // chased all the same, but one in reach comes first, even farther ahead.
    rising.items = {{{200, 520}, false}};
    EXPECT_EQ(DecideFlight(rising).steer, 1);
    rising.items = {{{200, 520}, false}, {{-30, 800}, false}};
    EXPECT_EQ(DecideFlight(rising).steer, -1);
    // An empty tank steers nothing.
    rising.items = {{{-30, 800}, false}};
    rising.fuel = 0;
    EXPECT_EQ(DecideFlight(rising).steer, 0);

    FlightView falling;
    falling.mouse = {0, 500};
    falling.velocity = {0, -200};
    falling.fuel = 1;
    falling.items = {{{30, 200}, false}, {{-30, 150}, true}};
    // Falling, a platform below counts double: it throws the mouse back up.
    EXPECT_EQ(DecideFlight(falling).steer, -1);
    falling.boosts = 1;
    falling.gliders = 1;
    EXPECT_TRUE(DecideFlight(falling).swipeDown);  // a boost first, it climbs
    falling.boosts = 0;
    EXPECT_TRUE(DecideFlight(falling).swipeUp);
    falling.gliding = true;  // a glider already open is not opened again
    EXPECT_FALSE(DecideFlight(falling).swipeUp);
}

TEST(AutopilotPolicy, MarsAheadComesFirstAimingWhereTheDriftWillHaveTakenTheMouse) {
    FlightView v;
    v.mouse = {0, 12000};
    v.velocity = {0, 400};
    v.fuel = 1;
    v.items = {{{-30, 12100}, false}};  // a coin in reach to the left: Mars matters more
    v.goalSeen = true;
    v.goal = {600, 15400};
    EXPECT_EQ(DecideFlight(v).steer, 1);
    // Drifting right at 100 ft/s, the 8 s climb would carry the mouse 800 ft: past Mars, so back.
    v.velocity = {100, 400};
    EXPECT_EQ(DecideFlight(v).steer, -1);
}
