// The upgrade shop: prices, purchases, the card texts, press-and-hold buying, the screen's layout,
// and a shop that survives a restart. One file, as the shop is one screen: every part drives the
// same started game with its upgrade screen (ShopGame below).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/scene/ShopScene.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ItemManager.h"
#include "game/upgrades/ShopDump.h"
#include "game/upgrades/SkipDragHandler.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// A started game scene with the upgrade screen (built by the scene, or here until it builds it).
class ShopGame {
public:
    // `saved` is put in the store before the scene is built, as a restart finds it.
    explicit ShopGame(const std::vector<eng::KeyValueStore::Entry>& saved = {}) {
        // Each entry goes back under its own type, because levels are stored as whole numbers
        // while prices and record values are stored as text.
        for (const auto& e : saved) {
            if (e.isInt)
                h.store().SetInt(e.key, static_cast<int>(e.number));
            else
                h.store().SetString(e.key, e.text);
        }
        h.Build();
        if (h.launch().items.empty()) {
            BuildUpgradeScreen(h.scene(), h.launch());
            h.scene().Begin();  // runs the created hooks of the screen's behaviours
        }
        // The cards refresh from frame to frame, for instance whether their button can be pressed,
        // so one frame has to pass before a test looks at them.
        h.Frames(1);
    }

    ItemManager& Item(const std::string& name) {
        for (ItemManager* item : h.launch().items)
            if (item->Object().name == name) return *item;
        // A wrong name marks the test as failed but still returns a valid reference, to the first
        // item, so the test runs on without a crash; its later results then mean nothing. The item
        // list must not be empty.
        ADD_FAILURE() << "no item " << name;
        return *h.launch().items.front();
    }

    void OpenShop() {
        h.launch().TransistionToUpgradeScreen();
        // The frame lets the opened screen take effect before the test presses on it.
        h.Frames(1);
    }

    static eng::Vec2 Centre(const eng::SceneObject& o) {
        // Screen coordinates, as the pointer and touch calls expect, so the result can be passed
        // to them directly.
        eng::Rect r = o.Get<eng::RectTransform>()->ScreenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static eng::Vec2 Centre(const ItemManager& item) { return Centre(item.Object()); }

    static std::string Text(const eng::Text* t) { return t ? t->text : "<none>"; }

    GameHarness h;
};

// --- prices and purchases ------------------------------------------------------------------------------

TEST(ShopPrice, EachLevelCostsFifteenPercentMoreInSinglePrecisionAndIsStoredExactly) {
    ShopGame g;
    // The item's prices are replaced by round ones, so the expected numbers below can be worked
    // out by hand from 100 and 1.15.
    ItemManager& fuel = g.Item("FuelItem");
    fuel.baseCost = 100;
    fuel.cost = 100;
    fuel.costMultiplier = 1.15f;  // the item's own default; the scene prices each item its own way
    GameManager::money = 1000;

    fuel.PurchasedItem(false);
    // 1.15 in single precision is 1.1499999761581421, and 100 times that is the expected price. A
    // multiplier in double precision would give another value, and prices already stored would no
    // longer match.
    EXPECT_EQ(fuel.cost, 114.99999761581421);
    // The price before the purchase is the one paid, 100; the new one applies to the next level.
    EXPECT_EQ(GameManager::money, 900);
    // The text keeps enough digits to give back the very same double, so a restart does not shift
    // the price.
    EXPECT_EQ(g.h.store().GetString("FuelItemc", ""), "114.99999761581421");
    EXPECT_EQ(g.h.store().GetInt("FuelItem", -1), 1);
    EXPECT_EQ(g.h.store().GetInt("FuelItemIsUnlocked", -1), 1);
    EXPECT_EQ(ShopGame::Text(fuel.itemCostText), "$115.00");

    fuel.PurchasedItem(false);
    // The price is the base times the power of the multiplier, with that power rounded to single
    // precision: 1.3224999904632568 times 100. Multiplying the previous price again would give
    // about 132.2499945 instead.
    EXPECT_EQ(fuel.cost, 132.24999904632568);
    EXPECT_EQ(GameManager::money, 900 - 114.99999761581421);
    // Reading the stored text back must return the exact price, hence EXPECT_EQ and not a
    // comparison with a tolerance.
    EXPECT_EQ(ItemManager::StringToDouble(g.h.store().GetString("FuelItemc", "")), 132.24999904632568);
}

TEST(ShopPrice, CashEqualToThePriceBuysAndLeavesNothing) {
    ShopGame g;
    ItemManager& band = g.Item("BandItem");
    const double price = band.cost;
    ASSERT_GT(price, 0);
    // One cent under the price, to test the edge from below before the exact amount is tried.
    GameManager::money = price - 0.01;
    g.h.Frames(1);
    EXPECT_FALSE(band.button->interactable);
    EXPECT_FALSE(band.IsUnlocked);
    // Called directly, past the disabled button, so the purchase itself has to check the cash.
    band.PurchasedItem(false);
    EXPECT_EQ(band.count, 0) << "a cent short buys nothing";
    // A refused purchase on a fresh item leaves no level behind in the store.
    EXPECT_FALSE(g.h.store().HasKey("BandItem"));

    GameManager::money = price;
    g.h.Frames(1);
    EXPECT_TRUE(band.button->interactable);
    EXPECT_TRUE(band.IsUnlocked);
    band.PurchasedItem(false);
    EXPECT_EQ(band.count, 1);
    EXPECT_EQ(GameManager::money, 0);
    // The band's record field starts at 1 in a new game, so the first level makes it 2 while the
    // card's own count is 1.
    EXPECT_EQ(GameManager::bandLevel, 2);
    g.h.Frames(1);
    EXPECT_FALSE(band.button->interactable) << "the next level costs more than nothing";
}

TEST(ShopPrice, TheTopLevelShowsMaxAndStillStoresTheNextPrice) {
    ShopGame g;
    ItemManager& radar = g.Item("RadarItem");
    // With a single level, one purchase reaches the top; a higher maximum would make the checks
    // below test something else.
    ASSERT_EQ(radar.max, 1);
    GameManager::money = 1e6;
    radar.PurchasedItem(false);
    EXPECT_EQ(ShopGame::Text(radar.itemCostText), "Max");
    EXPECT_EQ(ShopGame::Text(radar.itemCount), "Active");
    // The price moves on even though the card shows "Max" and no further level can be bought.
    EXPECT_EQ(radar.cost, radar.baseCost * static_cast<double>(1.15f));
    EXPECT_EQ(g.h.store().GetString("RadarItemc", ""), ItemManager::DoubleToString(radar.cost));
    EXPECT_EQ(GameManager::radar, 1);

    const double money = GameManager::money;
    // There is plenty of cash, so what refuses this second purchase is the level limit. Level,
    // money and the record field all have to stay as they were.
    radar.PurchasedItem(false);
    EXPECT_EQ(radar.count, 1);
    EXPECT_EQ(GameManager::money, money);
    EXPECT_EQ(GameManager::radar, 1);
    g.h.Frames(1);
    EXPECT_FALSE(radar.button->interactable);
    // A redraw must choose "Max" from the level as well, and not bring back the number still held
    // in cost.
    radar.UpdateDisplayText();
    EXPECT_EQ(ShopGame::Text(radar.itemCostText), "Max");
}

TEST(ShopPurchase, EachItemRaisesItsOwnRecordField) {
    ShopGame g;
    GameManager::money = 1e6;
    struct Case {
        const char* item;
        double* field;
        // The two packs are written as 1 - 0.08 because EXPECT_EQ needs the identical double,
        // which the same subtraction yields.
        double after;  // the field after one level from a new game
    } cases[] = {
        {"BandItem", &GameManager::bandLevel, 2},
        {"HeightItem", &GameManager::heightMultiplier, 2},
        {"MagnetItem", &GameManager::magnetLevel, 40},
        {"CheeseItem", &GameManager::cheeseLevel, 1},
        {"RadarItem", &GameManager::radar, 1},
        {"PlatformBonusItem", &GameManager::platformFuelBonus, 1},
        {"FuelItem", &GameManager::fuelPack, 10000},
        {"LeftPackItem", &GameManager::leftRocketPackReduction, 1 - 0.08},
        {"RightPackItem", &GameManager::rightRocketPackReduction, 1 - 0.08},
        {"BoostItem", &GameManager::eBoost, 1},
        {"GliderItem", &GameManager::glider, 1},
        {"GogglesItem", &GameManager::googles, 1},
    };
    for (const Case& c : cases) {
        // Taken anew for each purchase, since the effects add up from one row to the next; just
        // the bought item's field may differ from this snapshot.
        std::vector<double> before;
        for (const Case& o : cases) before.push_back(*o.field);
        g.Item(c.item).PurchasedItem(false);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // This compares pointers and not letters. It works because c refers to an element of
            // this same array, so the two pointers are equal for that row alone.
            const double expected = cases[i].item == c.item ? c.after : before[i];
            EXPECT_EQ(*cases[i].field, expected) << "buying " << c.item << ", field of " << cases[i].item;
        }
    }
}

TEST(ShopPurchase, FullGogglesAndEveryLevelOfEveryItemAreAchievements) {
    ShopGame g;
    GameManager::money = 1e9;
    auto reached = [](const std::string& key) {
        for (const std::string& k : GameHarness::Reports())
            if (k == key) return true;
        return false;
    };
    ItemManager& goggles = g.Item("GogglesItem");
    // Goggles have four levels: three purchases must not report yet, and the fourth must.
    for (int i = 0; i < 3; ++i) goggles.PurchasedItem(false);
    EXPECT_FALSE(reached("LookingCool"));
    goggles.PurchasedItem(false);
    EXPECT_TRUE(reached("LookingCool"));
    EXPECT_EQ(ShopGame::Text(goggles.itemCount), "High Tech");

    // With a total of zero the check for the last level would have no real threshold to reach.
    ASSERT_GT(g.h.launch().MaxResearchCount, 0);
    for (ItemManager* item : g.h.launch().items)
        while (item->count < item->max) {
            // Asked before each purchase, so the report has to come with the very last of the 66
            // levels and not one earlier.
            EXPECT_FALSE(reached("Research")) << "before the last level of " << item->Object().name;
            item->PurchasedItem(false);
        }
    EXPECT_TRUE(reached("Research"));
}

// --- card texts ------------------------------------------------------------------------------------------

TEST(ShopLevelText, RedrawnAndJustBoughtTables) {
    using M = ItemManager;
    struct Case {
        // A pointer to a member lets each row name the one field that makes an item a band, a
        // pack, goggles and so on.
        double M::*step;
        // The amount is multiplied by the level. For 0.15 at level 3 the product is
        // 0.44999999999999996 in double precision, and the text reads 44 and not 45: the
        // percentage is cut, not rounded.
        double amount;
        // These rows show which field wins when an item has two. Band comes before height in both
        // tables, but magnet and cheese swap: the redrawn text says "Level 2", the bought one
        // "Lindberg".
        double M::*second;  // a second step on the same item, or nullptr
        int count;
        const char* redrawn;
        const char* bought;
    } cases[] = {
        {&M::bandMultiplier, 1, nullptr, 0, "", ""},
        {&M::bandMultiplier, 1, nullptr, 2, "+40% str", "+40% Str"},
        {&M::bandMultiplier, 1, &M::heightMultiplier, 1, "+20% str", "+20% Str"},
        {&M::heightMultiplier, 1, nullptr, 3, "+45ft", "+45ft"},
        {&M::fuelPack, 10000, nullptr, 2, "+20000 fuel", "+20000 fuel"},
        {&M::leftRocketPack, 0.15, nullptr, 3, "-44% fuel cost", "-44% fuel cost"},
        {&M::rightRocketPack, 0.08, nullptr, 5, "-40% fuel cost", "-40% fuel cost"},
        {&M::eboost, 1, nullptr, 2, "+2 Rocket Boosts", "+2 Rocket Boosts"},
        {&M::glider, 1, nullptr, 1, "+1 Glider Deploys", "+1 Glider Deploys"},
        {&M::googles, 1, nullptr, 4, "High Tech", "High Tech"},
        {&M::magnetLevel, 15, nullptr, 2, "Level 2", "Level 2"},
        {&M::cheeselevel, 1, nullptr, 2, "Lindberg", "Lindberg"},
        {&M::magnetLevel, 15, &M::cheeselevel, 2, "Level 2", "Lindberg"},
        {&M::radarlevel, 1, nullptr, 1, "Active", "Active"},
        {&M::platformFuelBonus, 1, nullptr, 3, "+15%", "+15%"},
        {nullptr, 0, nullptr, 2, "2 unknown", "2 unknown"},
    };
    for (const Case& c : cases) {
        // An item without a scene or a card is enough here, as both texts depend on its step
        // fields and its count.
        M m;
        if (c.step) m.*c.step = c.amount;
        if (c.second) m.*c.second = 1;
        m.count = c.count;
        EXPECT_EQ(m.RefreshLevelText(), c.redrawn) << "count " << c.count << ", expected " << c.redrawn;
        EXPECT_EQ(m.PurchaseLevelText(), c.bought) << "count " << c.count << ", expected " << c.bought;
    }
}

TEST(ShopLevelText, APurchaseWritesTheBoughtTableAndARedrawTheOther) {
    ShopGame g;
    GameManager::money = 1e6;
    ItemManager& band = g.Item("BandItem");
    band.PurchasedItem(false);
    // The two tables differ for the band just in the capital S, which is how the tests tell which
    // one wrote the text.
    EXPECT_EQ(ShopGame::Text(band.itemCount), "+20% Str");
    band.UpdateDisplayText();
    EXPECT_EQ(ShopGame::Text(band.itemCount), "+20% str");

    ItemManager& magnet = g.Item("MagnetItem");
    magnet.cheeselevel = 1;  // a card with both steps shows which row each table tests first
    magnet.PurchasedItem(false);
    EXPECT_EQ(ShopGame::Text(magnet.itemCount), "Swiss");
    magnet.UpdateDisplayText();
    EXPECT_EQ(ShopGame::Text(magnet.itemCount), "Level 1");

    // A cash-short press still redraws the level, from the bought table.
    GameManager::money = 0;
    // The redraw puts the small "str" back first, so the capital one below can have come from the
    // refused purchase alone.
    band.UpdateDisplayText();
    band.PurchasedItem(false);
    EXPECT_EQ(ShopGame::Text(band.itemCount), "+20% Str");
}

TEST(ShopLevelText, NameTablesAtTheirEdges) {
    struct Case {
        // The ranges differ: goggles have names for 1 to 4 and cheese already for 0, while the
        // fuel bonus stops at 3. The rows stand on the edges of these ranges and just outside
        // them.
        int level;
        const char* goggles;
        const char* cheese;
        const char* fuelBonus;
    } cases[] = {
        {-1, "Level Unknown Googles", "Level Unknown Cheese", "Unknown"},
        {0, "Level Unknown Googles", "American", "Unknown"},
        {1, "Helmet", "Swiss", "+5%"},
        {3, "Protective", "Whole", "+15%"},
        {4, "High Tech", "Star", "Unknown"},
        {5, "Level Unknown Googles", "Level Unknown Cheese", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemManager::GetGoogleTextByLevel(c.level), c.goggles) << c.level;
        EXPECT_EQ(ItemManager::GetCheeseTextByLevel(c.level), c.cheese) << c.level;
        EXPECT_EQ(ItemManager::GetFuelBonusText(c.level), c.fuelBonus) << c.level;
    }
}

TEST(ShopCard, TheBarShowsTheLevelWithTheFirstShownFillInGreen) {
    ShopGame g;
    ItemManager& boost = g.Item("BoostItem");
    eng::SceneObject& bar = boost.slider->Object();
    EXPECT_EQ(boost.slider->maxValue, 5.0f);
    EXPECT_EQ(boost.slider->value, 0.0f);

    // A second "Fill" straight under the bar, after the bar's own one (which sits a level deeper,
    // under "Fill Area"): hierarchy order finds the bar's own first, breadth-first would not.
    eng::SceneObject& other = g.h.scene().Create("Fill", &bar);
    other.Add<eng::RectTransform>();
    auto& otherImage = other.Add<eng::Image>();
    eng::SceneObject* own = bar.FindChild("Fill Area")->FindChild("Fill");
    ASSERT_NE(own, nullptr);
    eng::Image* ownImage = own->Get<eng::Image>();
    const eng::Color grey{0.5f, 0.5f, 0.5f, 1}, green{0, 1, 0, 1};
    // Both start grey, so whichever image the card paints stands out, and the other can be shown
    // to be untouched.
    ownImage->color = otherImage.color = grey;

    GameManager::money = 1e6;
    // The bar was set up with 5, so a 7 after the purchase shows that its maximum is written again
    // with the level.
    boost.max = 7;  // a changed top level reaches the bar
    boost.PurchasedItem(false);
    EXPECT_EQ(boost.slider->maxValue, 7.0f);
    EXPECT_EQ(boost.slider->value, 1.0f);
    EXPECT_EQ(ownImage->color, green);
    EXPECT_EQ(otherImage.color, grey);

    // Only shown images count.
    ownImage->color = grey;
    // With the bar's own fill hidden, the search has to pass over it and take the second one. A
    // plain redraw repaints it too, without a purchase.
    own->SetActive(false);
    boost.UpdateDisplayText();
    EXPECT_EQ(ownImage->color, grey);
    EXPECT_EQ(otherImage.color, green);
}

// --- press and hold ----------------------------------------------------------------------------------------

// The frame numbers (after the press frame) in which `item` gained a level.
std::vector<int> BuysWhileHeld(ShopGame& g, ItemManager& item, int frames, int* holdFrame,
                               const std::function<void(int)>& beforeFrame = {}) {
    // The caller must have sent the press and run its frame already, so that frame 1 here is the
    // first one after it.
    std::vector<int> buys;
    int last = item.count;
    for (int f = 1; f <= frames; ++f) {
        // Called ahead of the frame, so a change made for frame f already counts in frame f.
        if (beforeFrame) beforeFrame(f);
        g.h.Frames(1);
        // The caller passes in -1, and the first frame with touchHold set replaces it; later
        // frames leave it alone. A null pointer means the caller does not want it.
        if (holdFrame && *holdFrame < 0 && item.touchHold) *holdFrame = f;
        // A frame is listed once however many levels it added, so tests that care about the number
        // also look at count.
        if (item.count != last) buys.push_back(f);
        last = item.count;
    }
    return buys;
}

TEST(ShopHold, RepeatBuyingStartsAfterThreeQuartersOfASecondThenEveryTenBuyableFrames) {
    ShopGame g;
    g.OpenShop();
    GameManager::money = 1e6;
    ItemManager& fuel = g.Item("FuelItem");

    g.h.input().PointerDown(ShopGame::Centre(fuel));
    g.h.Frames(1);
    EXPECT_EQ(fuel.count, 0) << "a press alone buys nothing";
    int hold = -1;
    std::vector<int> buys = BuysWhileHeld(g, fuel, 80, &hold);
    EXPECT_EQ(hold, 45) << "0.75 s at 60 frames a second";
    // The first repeat comes 11 frames after the hold begins at 45, and the following ones 10
    // frames apart.
    EXPECT_EQ(buys, (std::vector<int>{56, 66, 76}));

    // Frames in which the next level is out of reach do not count toward the next repeat.
    g.h.input().PointerUp(ShopGame::Centre(fuel));
    // The release is also a click on the fuel card. That does not disturb what follows, since the
    // next part counts another item's levels.
    g.h.Frames(1);
    ItemManager& glider = g.Item("GliderItem");
    g.h.input().PointerDown(ShopGame::Centre(glider));
    g.h.Frames(1);
    hold = -1;
    // The cash is gone in frames 60 to 64. Those five do not count, so the repeat due at 66 moves
    // to 71, and the one after it would fall at 81, outside the 80 frames watched.
    buys = BuysWhileHeld(g, glider, 80, &hold, [](int f) {
        if (f == 60) GameManager::money = 0;
        if (f == 65) GameManager::money = 1e6;
    });
    EXPECT_EQ(hold, 45);
    EXPECT_EQ(buys, (std::vector<int>{56, 71}));  // 66 without the five frames short of cash
}

TEST(ShopHold, ShortPressesBuyOneLevel) {
    ShopGame g;
    g.OpenShop();
    GameManager::money = 1e6;

    // A tap: down, up and click at once.
    ItemManager& band = g.Item("BandItem");
    // No frame runs between press and release here, so the press has no time to become a hold.
    ASSERT_TRUE(g.h.scene().ClickUi(band.Object()));
    EXPECT_EQ(band.count, 1) << "the card's button must not buy a second level";
    // Two seconds, well past the 45 frames of a hold: a press left open by the tap would have
    // started buying by now.
    g.h.Frames(120);
    EXPECT_EQ(band.count, 1);

    // A press held just short of the hold, released on the card.
    ItemManager& height = g.Item("HeightItem");
    g.h.input().PointerDown(ShopGame::Centre(height));
    // The press frame is one of these 44, so the release comes shortly before the hold would start
    // and the purchase is an ordinary click.
    g.h.Frames(44);
    EXPECT_FALSE(height.touchHold);
    g.h.input().PointerUp(ShopGame::Centre(height));
    g.h.Frames(1);
    EXPECT_EQ(height.count, 1);
    g.h.Frames(120);
    EXPECT_EQ(height.count, 1);
    EXPECT_FALSE(height.touchHold);

    // A press that slides off the card before the hold is neither a click nor a hold.
    ItemManager& magnet = g.Item("MagnetItem");
    g.h.input().PointerDown(ShopGame::Centre(magnet));
    g.h.Frames(20);
    // The pointer leaves the card after 20 frames, and the wait that follows is long enough for a
    // hold. Neither that wait nor the release out there may buy.
    g.h.input().PointerMove({2, 2});
    g.h.Frames(120);
    g.h.input().PointerUp({2, 2});
    g.h.Frames(1);
    EXPECT_EQ(magnet.count, 0);
}

TEST(ShopHold, EndingThePressStopsRepeatBuying) {
    struct Case {
        const char* how;
        std::function<void(ShopGame&, eng::Vec2)> end;
        // Added to the one level that repeat buying has brought by then; sliding off adds none.
        int buysAtEnd;  // a release on the card is also a click
    } cases[] = {
        {"finger lifted", [](ShopGame& g, eng::Vec2 p) { g.h.input().TouchEnd(1, p); }, 1},
        {"pointer released on the card", [](ShopGame& g, eng::Vec2 p) { g.h.input().PointerUp(p); }, 1},
        {"pointer slid off",
         [](ShopGame& g, eng::Vec2) {
             g.h.input().PointerMove({2, 2});
         },
         0},
    };
    for (const Case& c : cases) {
        ShopGame g;
        g.OpenShop();
        GameManager::money = 1e6;
        ItemManager& fuel = g.Item("FuelItem");
        const eng::Vec2 p = ShopGame::Centre(fuel);
        // The input is chosen by the row's text, so renaming that row would silently test the
        // mouse instead of a finger.
        const bool touch = std::string(c.how) == "finger lifted";
        if (touch)
            g.h.input().TouchBegin(1, p);
        else
            g.h.input().PointerDown(p);
        // The press frame and 60 more: the first repeat falls at 56 and the next at 66, so the
        // level is exactly 1 when the press ends.
        g.h.Frames(1 + 60);  // into repeat buying
        ASSERT_EQ(fuel.count, 1) << c.how;
        c.end(g, p);
        g.h.Frames(1);
        EXPECT_EQ(fuel.count, 1 + c.buysAtEnd) << c.how;
        // A hold that was still running would buy about every ten frames, so these 120 would show
        // it clearly.
        g.h.Frames(120);
        EXPECT_EQ(fuel.count, 1 + c.buysAtEnd) << c.how;
        EXPECT_FALSE(fuel.touchHold) << c.how;
    }
}

// A second finger does not take over the first one's press: each hold ends with its own finger,
// and a card whose screen has gone away buys nothing more.
TEST(ShopHold, TwoFingersBuyWhatEachWouldAlone) {
    for (bool secondOnLaunch : {true, false}) {
        SCOPED_TRACE(secondOnLaunch ? "card + Launch" : "card + card");
        ShopGame g;
        g.OpenShop();
        GameManager::money = 1e6;
        ItemManager& fuel = g.Item("FuelItem");
        ItemManager& band = g.Item("BandItem");
        // Worked out while the shop is open, before Launch can take its screen away.
        const eng::Vec2 second = ShopGame::Centre(secondOnLaunch ? g.h.launch().LaunchButton->Object() : band.Object());
        g.h.input().TouchBegin(1, ShopGame::Centre(fuel));
        g.h.Frames(1 + 60);  // into repeat buying
        ASSERT_TRUE(fuel.touchHold);
        // The second finger taps while the first stays down: a touch in one frame and its release
        // in the next.
        g.h.input().TouchBegin(2, second);
        g.h.Frames(1);
        g.h.input().TouchEnd(2, second);
        g.h.Frames(1);
        if (secondOnLaunch) {
            // An ASSERT, because the rest of this case depends on the shop being gone from view.
            ASSERT_TRUE(g.h.launch().MainCam->ActiveSelf()) << "Launch went back to the flight view";
        } else {
            EXPECT_EQ(band.count, 1) << "a tap buys one level";
        }
        // Read after the second finger's tap, so what follows measures just the effect of lifting
        // the first finger.
        const int held = fuel.count;
        const double money = GameManager::money;
        g.h.input().TouchEnd(1, ShopGame::Centre(fuel));
        g.h.Frames(1);
        // Lifted on its card, the first finger's release is a click as with one finger; with the
        // card out of sight it is nothing.
        EXPECT_EQ(fuel.count, held + (secondOnLaunch ? 0 : 1));
        // Enough frames for some thirty repeats, should the first finger's hold have outlived its
        // release.
        g.h.Frames(300);
        EXPECT_EQ(fuel.count, held + (secondOnLaunch ? 0 : 1));
        EXPECT_FALSE(fuel.touchHold);
        if (secondOnLaunch) {
            // Checked for Launch alone: with two cards the first finger's release buys a level, so
            // the money does change there.
            EXPECT_EQ(GameManager::money, money);
        }
        EXPECT_EQ(band.count, secondOnLaunch ? 0 : 1);
    }
}

// --- the screen ----------------------------------------------------------------------------------------------

TEST(ShopScreen, TwelveDistinctCardsFitThePortraitScreenWithoutOverlapping) {
    ShopGame g;
    Launch& l = g.h.launch();
    ASSERT_EQ(l.items.size(), 12u);
    const std::vector<std::string> order = {"BandItem",      "HeightItem",        "MagnetItem", "CheeseItem",
                                            "RadarItem",     "PlatformBonusItem", "FuelItem",   "LeftPackItem",
                                            "RightPackItem", "BoostItem",         "GliderItem", "GogglesItem"};
    // An item's name is itself a key in the store, next to the record's own keys. If the two
    // shared a name, saving one would overwrite the other.
    std::set<std::string> recordKeys;
    for (const RecordField& f : SavedRecordFields()) recordKeys.insert(std::string(f.key));

    const eng::Rect screen{0, 0, 640, 1136};
    // Edges may touch here, and in the overlap test below a shared edge does not count as
    // overlapping, so cards may stand side by side without a gap.
    auto inside = [](const eng::Rect& in, const eng::Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
    };
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // It starts with the two buttons and the header. Each card is compared with what is already in
    // the list and then added, so every pair is compared once.
    std::vector<eng::Rect> taken;
    for (const char* name : {"LaunchButton", "HomeButton", "UpgradeHeader"}) {
        eng::SceneObject* o = g.h.scene().FindAnyByName(name);
        ASSERT_NE(o, nullptr) << name;
        taken.push_back(o->Get<eng::RectTransform>()->LocalRect());
        EXPECT_TRUE(inside(taken.back(), screen)) << name;
    }
    std::set<std::string> textNames;
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        ItemManager& item = *l.items[i];
        const std::string& name = item.Object().name;
        EXPECT_EQ(name, order[i]);
        EXPECT_EQ(recordKeys.count(name), 0u) << name;
        // A search by name has to give this very object, as tests and lookups reach the cards that
        // way.
        EXPECT_EQ(g.h.scene().FindAnyByName(name), &item.Object()) << name << " is not unique";
        EXPECT_EQ(item.mouseLaunch, &l);
        EXPECT_EQ(item.button, item.Object().Get<eng::Button>());
        // The button carries no action of its own because SkipDragHandler does the buying; with
        // both in place, one tap would buy two levels.
        EXPECT_FALSE(item.button->onClick) << name;
        auto* handler = item.Object().Get<SkipDragHandler>();
        ASSERT_NE(handler, nullptr) << name;
        EXPECT_EQ(handler->item, &item);
        EXPECT_FALSE(item.itemName.empty());
        EXPECT_FALSE(item.itemDesc.empty());
        EXPECT_GT(item.baseCost, 0);
        EXPECT_GE(item.max, 1);

        const eng::Rect card = item.Object().Get<eng::RectTransform>()->LocalRect();
        EXPECT_TRUE(inside(card, screen)) << name;
        for (const eng::Rect& r : taken) EXPECT_FALSE(overlap(card, r)) << name;
        taken.push_back(card);
        // The casts give the texts and the slider one common type, which a braced list in a
        // range-for needs.
        for (const eng::Component* part :
             {static_cast<const eng::Component*>(item.itemNameText),
              static_cast<const eng::Component*>(item.itemDescText),
              static_cast<const eng::Component*>(item.itemCostText), static_cast<const eng::Component*>(item.itemCount),
              static_cast<const eng::Component*>(item.slider)}) {
            ASSERT_NE(part, nullptr) << name;
            EXPECT_TRUE(inside(part->Object().Get<eng::RectTransform>()->LocalRect(), card)) << part->Object().name;
            // One set serves all twelve cards, so the 60 part names have to be unique across the
            // whole screen and not just within a card.
            EXPECT_TRUE(textNames.insert(part->Object().name).second) << part->Object().name;
        }
    }
    // The top levels in card order, 66 in all. Changing an item's maximum changes this sum and
    // with it the point at which "Research" is reached.
    EXPECT_EQ(l.MaxResearchCount, 9 + 10 + 5 + 4 + 1 + 3 + 10 + 5 + 5 + 5 + 5 + 4);
}

TEST(ShopScreen, StartsHiddenWithItsOwnCameraAndALockedLaunchButton) {
    ShopGame g;
    Launch& l = g.h.launch();
    ASSERT_NE(l.UpgradeCam, nullptr);
    EXPECT_FALSE(l.UpgradeCam->ActiveSelf());
    auto* cam = l.UpgradeCam->Get<eng::Camera>();
    ASSERT_NE(cam, nullptr);
    // A mask of 0 selects no layer, so this camera draws none of the scene's objects.
    EXPECT_EQ(cam->cullingMask, 0u);
    EXPECT_EQ(cam->depth, 1);
    ASSERT_NE(l.LaunchButton, nullptr);
    EXPECT_EQ(l.LaunchButton->Object().name, "LaunchButton");
    EXPECT_FALSE(l.LaunchButton->interactable);
    // The card is there and complete, so the refusal comes from the screen being hidden.
    EXPECT_FALSE(g.h.scene().ClickUi(g.Item("BandItem").Object())) << "a hidden screen takes no clicks";

    // Every card has read its level and shows its first price.
    ItemManager& band = g.Item("BandItem");
    EXPECT_EQ(band.cost, band.baseCost);
    EXPECT_EQ(ShopGame::Text(band.itemCostText), "$" + eng::fmt::Fixed2(band.baseCost));
    EXPECT_EQ(ShopGame::Text(band.itemNameText), band.itemName);
    // Level 0 has no text, which differs from the "Max" or the names of later levels.
    EXPECT_EQ(ShopGame::Text(band.itemCount), "");

    // Open, the header shows the cash and the day, and the home button answers.
    GameManager::money = 1234.5;
    GameManager::days = 3;
    g.OpenShop();
    eng::SceneObject* cash = g.h.scene().FindAnyByName("TotalCash");
    eng::SceneObject* day = g.h.scene().FindAnyByName("Day");
    ASSERT_TRUE(cash && day);
    // Cash has two decimals and no thousands separator: 1234.5 becomes 1234.50.
    EXPECT_EQ(cash->Get<eng::Text>()->text, "Total Cash: $1234.50");
    EXPECT_EQ(day->Get<eng::Text>()->text, "Day: 3");
    EXPECT_TRUE(g.h.scene().ClickUi(*g.h.scene().FindAnyByName("HomeButton")));
}

TEST(ShopScreen, PressesThatMissTheCardsNeverReachTheMouse) {
    ShopGame g;
    g.OpenShop();
    Launch& l = g.h.launch();
    // The mouse waits in the pouch under the shop; a press anywhere, even where the flight camera
    // would show the mouse, must not start a drag.
    const eng::Vec2 overMouse = g.h.camera().WorldToScreen(g.h.mouse().transform().Position().xy());
    for (eng::Vec2 p : {overMouse, eng::Vec2{320, 568}, eng::Vec2{5, 5}, eng::Vec2{630, 300}}) {
        g.h.input().PointerDown(p);
        // Two frames with the button down give a drag time to begin before isPressed is read.
        g.h.Frames(2);
        EXPECT_FALSE(l.isPressed) << p.x << "," << p.y;
        g.h.input().PointerUp(p);
        g.h.Frames(1);
        // Looked at after the release, because letting go is what would turn a drag into a launch.
        EXPECT_FALSE(l.startedLaunch);
    }
}

TEST(ShopDump, ListsEveryItemInCardOrder) {
    ShopGame g;
    GameManager::money = 1e6;
    g.Item("BandItem").PurchasedItem(false);
    g.h.Frames(1);
    eng::JsonWriter w;
    // DumpShop writes a named "shop" entry, so it needs an open object around it.
    w.BeginObject();
    DumpShop(w, g.h.launch());
    w.EndObject();
    const std::string& json = w.Str();
    EXPECT_EQ(json.rfind("{\"shop\":[{\"object\":\"BandItem\",", 0), 0u) << json.substr(0, 80);
    // The cost keeps all its digits while the price is the text on the card: 8 times 2.2 in single
    // precision is slightly above 17.6 and is shown as $17.60.
    const std::string band =
        "{\"object\":\"BandItem\",\"count\":1,\"cost\":" + ItemManager::DoubleToString(8 * static_cast<double>(2.2f)) +
        ",\"max\":9,\"IsUnlocked\":true,\"name\":\"Band\",\"price\":\"$17.60\","
        "\"level\":\"+20% Str\",\"desc\":\"Stronger band, higher launch\"}";
    EXPECT_NE(json.find(band), std::string::npos) << json.substr(0, 300);
    std::size_t objects = 0;
    // The search resumes one character past the last match, since starting at the match itself
    // would find it again for ever.
    for (std::size_t at = json.find("\"object\":"); at != std::string::npos; at = json.find("\"object\":", at + 1))
        ++objects;
    EXPECT_EQ(objects, 12u);
    // npos is the largest value the type holds, so "less than npos" means found. The order check
    // below needs this, as a missing name would otherwise count as coming last.
    EXPECT_LT(json.find("\"GogglesItem\""), std::string::npos);
    EXPECT_LT(json.find("\"FuelItem\""), json.find("\"GogglesItem\""));
}

// --- a restart ----------------------------------------------------------------------------------------------

// Every purchase is a save point: whenever the game stops after one, with or without saving, the
// next start finds the item's level and the record (its effect and the money) in agreement.
TEST(ShopRestart, APurchaseSavesTheItemAndTheRecordTogether) {
    // Declared outside the block, so they outlast the first game; the second one starts after the
    // first has been destroyed.
    std::vector<eng::KeyValueStore::Entry> saved;
    double cost = 0, money = 0;
    {
        ShopGame g;
        GameManager::money = 500;
        ItemManager& band = g.Item("BandItem");
        // The two levels cost 8 and 17.60, so 474.40 of the 500 is left and is what the restart
        // must find.
        band.PurchasedItem(false);
        band.PurchasedItem(false);
        cost = band.cost;
        money = GameManager::money;
        EXPECT_LT(money, 500);
        GameManager::money = 7;     // changes after the purchase wait for the next save point
        saved = g.h.store().All();  // the game stops here, without saving
    }
    // The money was 7 when the first game stopped, so finding the earlier amount below shows that
    // it came from the store.
    ShopGame g(saved);
    ItemManager& band = g.Item("BandItem");
    EXPECT_EQ(band.count, 2);
    // The starting 1 plus two levels. The effect is read from the record and the level from the
    // item's own key, so this would fail if a purchase saved just one of them.
    EXPECT_EQ(GameManager::bandLevel, 3) << "the band's effect came back with its level";
    EXPECT_EQ(GameManager::money, money) << "and the money it cost stayed spent";
    EXPECT_EQ(band.cost, cost);
    EXPECT_TRUE(band.IsUnlocked);
    EXPECT_EQ(ShopGame::Text(band.itemCostText), "$" + eng::fmt::Fixed2(cost));
    // A restart draws the card from the redraw table, hence the small "str".
    EXPECT_EQ(ShopGame::Text(band.itemCount), "+40% str");
    EXPECT_EQ(band.slider->value, 2.0f);
    ItemManager& height = g.Item("HeightItem");
    EXPECT_EQ(height.count, 0);
    EXPECT_EQ(height.cost, height.baseCost);

    // A tap that buys nothing saves nothing.
    GameManager::money = 0;
    const auto before = g.h.store().All().size();
    // The key is removed by hand, so a refused purchase that saved the record would bring it back,
    // and the entry count would rise again too.
    g.h.store().DeleteKey("Money");
    height.PurchasedItem(false);
    EXPECT_FALSE(g.h.store().HasKey("Money"));
    EXPECT_EQ(g.h.store().All().size(), before - 1);
}

TEST(ShopRestart, LevelsAndPricesEditedOutsideTheShopsRangeAreBroughtBack) {
    using Entry = eng::KeyValueStore::Entry;
    // The temporary game is gone at the end of this line, before the cases build their own.
    const int bandMax = ShopGame().Item("BandItem").max;
    struct Case {
        std::vector<Entry> saved;
        int count;
        // An unreadable, negative, infinite or too low price falls back to the base price, even at
        // level 3, where the true price would be higher. The level itself is kept if it lies in
        // range.
        const char* shownPrice;  // "" for the base price
    } cases[] = {
        {{{"BandItem", true, "", 1000}}, bandMax, "Max"},
        {{{"BandItem", true, "", -3}}, 0, ""},
        {{{"BandItem", true, "", 1}, {"BandItemc", false, "-0.01", 0}}, 1, ""},
        {{{"BandItem", true, "", 2}, {"BandItemc", false, "-50", 0}}, 2, ""},
        {{{"BandItem", true, "", 1}, {"BandItemc", false, "NaN", 0}}, 1, ""},
        {{{"BandItem", true, "", 1}, {"BandItemc", false, "-Infinity", 0}}, 1, ""},
        {{{"BandItem", true, "", 1}, {"BandItemc", false, "1e400", 0}}, 1, ""},
        // Cheaper than the first level ever was: a level sold for (almost) nothing.
        {{{"BandItem", true, "", 1}, {"BandItemc", false, "1E-300", 0}}, 1, ""},
        {{{"BandItem", true, "", 3}, {"BandItemc", false, "7.99", 0}}, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.back().key + " " + c.saved.back().text + std::to_string(c.saved.back().number));
        eng::Log::Clear();
        ShopGame g(c.saved);
        ItemManager& band = g.Item("BandItem");
        EXPECT_EQ(band.count, c.count);
        // Holds for every row, including the first, where the level was cut down to the maximum.
        EXPECT_GE(band.cost, band.baseCost);
        if (*c.shownPrice) {
            EXPECT_EQ(ShopGame::Text(band.itemCostText), c.shownPrice);
        } else {
            EXPECT_EQ(band.cost, band.baseCost);
        }
        EXPECT_FALSE(eng::Log::Recent().empty());
        // Buying never pays the player.
        GameManager::money = 1e9;
        const double before = GameManager::money;
        band.PurchasedItem(false);
        // Not "less than", because at the top level nothing is bought and the money stays equal. A
        // negative price let through would make it grow.
        EXPECT_LE(GameManager::money, before);
    }
}

}  // namespace
