// Between rounds: collect, the upgrade screen, launch into the next day; the reset of the launch
// site; a new game; and the end-of-game sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/ShopScene.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ItemManager.h"
#include "platform/core/Format.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// A started game scene with the upgrade screen (built by the scene, or here until it builds it).
class Game {
public:
    Game() {
        h.Build();
        // An empty item list is the sign that the upgrade screen has not been built. Item below
        // relies on the list not being empty afterwards.
        if (h.launch().items.empty()) {
            BuildUpgradeScreen(h.scene(), h.launch());
            h.scene().Begin();
        }
        h.Frames(1);
    }

    // Flies one real round until the mouse comes to rest and the report is up.
    void FlyRound() {
        Launch& l = h.launch();
        h.DragAndRelease(l.hook->Position() + eng::Vec2{-8, -40});
        // Stops at the landing, or after 7200 frames, two minutes of play, so that a mouse that
        // never settles fails the test instead of hanging it.
        for (int f = 0; f < 60 * 120 && !l.collecting; ++f) h.Frames(1);
        // A failed ASSERT leaves only this helper and not the test that called it, so callers
        // check the state they need again.
        ASSERT_TRUE(l.collecting) << "the mouse never came to rest";
        h.Frames(5 * 60);  // the report counts up
    }

    eng::Vec2 Home() { return h.launch().springLocation->transform().Position().xy(); }

    ItemManager& Item(const std::string& name) {
        for (ItemManager* item : h.launch().items)
            if (item->Object().name == name) return *item;
        // Marks the test as failed and hands back the first item, so a wrong name shows up as a
        // clear message and not as a null reference in the caller.
        ADD_FAILURE() << "no item " << name;
        return *h.launch().items.front();
    }

    GameHarness h;
};

float Distance(eng::Vec2 a, eng::Vec2 b) { return (a - b).Length(); }

TEST(RoundReset, CollectOpensTheShopAndLaunchStartsTheNextDay) {
    Game g;
    Launch& l = g.h.launch();
    eng::Scene& scene = g.h.scene();
    g.FlyRound();
    ASSERT_TRUE(l.collectButton->interactable);
    ASSERT_TRUE(l.collectingDisplay->ActiveInHierarchy());
    ASSERT_FALSE(l.rb->IsAwake()) << "a landed mouse lies asleep";
    // Taken before the click, because collecting must leave the round's figures alone. They are
    // compared again in the shop, and the clock goes back to zero only with the next day.
    const float clock = l.currentTime, height = l.maxHeightReached;
    const double cash = GameManager::money, round = GameManager::moneyCollectedThisRound;

    // ClickUi also tells whether the click was taken. Here it must be true, while further down the
    // same call must be false for buttons that are hidden and switched off.
    ASSERT_TRUE(scene.ClickUi(l.collectButton->Object()));
    EXPECT_FALSE(l.collectButton->interactable);
    EXPECT_FALSE(l.collectingDisplay->ActiveSelf());
    EXPECT_FALSE(l.MainUI->ActiveSelf());
    EXPECT_FALSE(l.MainCam->ActiveSelf());
    EXPECT_TRUE(l.UpgradeCam->ActiveSelf());
    EXPECT_TRUE(l.LaunchButton->interactable);
    EXPECT_TRUE(l.audioSource->loop);
    EXPECT_EQ(l.audioSource->clip, l.launchWaitingMusic);
    EXPECT_TRUE(l.audioSource->IsPlaying());
    EXPECT_LT(Distance(l.rb->Position(), g.Home()), 1e-3f);
    EXPECT_LT(Distance(l.rbHolder->Position(), g.Home()), 1e-3f);
    EXPECT_EQ(l.GetTransform().Rotation(), 0.0f);
    EXPECT_TRUE(l.springJoint->enabled);
    EXPECT_FALSE(l.startedLaunch);
    EXPECT_TRUE(l.notLaunched);
    EXPECT_EQ(l.MainCam->transform().Position(), (eng::Vec3{0, 75, -2}));
    // The round is not over until the next day starts.
    EXPECT_TRUE(l.collecting);
    EXPECT_EQ(l.currentTime, clock);
    EXPECT_EQ(l.maxHeightReached, height);
    EXPECT_EQ(GameManager::money, cash);
    EXPECT_EQ(GameManager::moneyCollectedThisRound, round);
    EXPECT_EQ(GameManager::days, 1);

    g.h.Frames(30);
    GameManager::money += 7;  // as a purchase in the shop would leave it, had it been unsaved
    ASSERT_TRUE(scene.ClickUi(l.LaunchButton->Object()));
    EXPECT_EQ(GameManager::days, 2);
    // The move to the next day is a save point, with the day's payout and what the shop changed.
    EXPECT_EQ(g.h.store().GetString("Days", ""), "2");
    // The extra 7 was put straight into the record and not saved, so finding it in the store
    // proves that the move to the next day saves by itself.
    EXPECT_EQ(g.h.store().GetString("Money", ""), eng::fmt::RoundTrip(cash + 7));
    EXPECT_EQ(g.h.store().GetString("GameStarted", ""), "True") << "so that Continue is offered after a crash";
    // Takes the 7 back in memory only, after the store has been checked, so that the comparison
    // with cash below still fits.
    GameManager::money -= 7;
    EXPECT_FALSE(l.LaunchButton->interactable);
    EXPECT_FALSE(l.UpgradeCam->ActiveSelf());
    EXPECT_TRUE(l.MainCam->ActiveSelf());
    EXPECT_TRUE(l.MainUI->ActiveSelf());
    EXPECT_FALSE(l.collecting);
    EXPECT_EQ(l.currentTime, 0.0f);
    EXPECT_EQ(GameManager::money, cash);

    // A second click on the same button must not skip another day, so both the refusal and the
    // unchanged day count are checked.
    EXPECT_FALSE(scene.ClickUi(l.LaunchButton->Object())) << "the screen is gone";
    EXPECT_EQ(GameManager::days, 2);
    EXPECT_FALSE(scene.ClickUi(l.collectButton->Object())) << "the report is hidden";

    // The band holds the woken mouse in the pouch; the next day's launch works.
    g.h.Frames(120);
    // The limit is looser than the 1e-3 used right after the reset, since by now the mouse has
    // been awake for two seconds and hangs on the spring instead of being placed.
    EXPECT_LT(Distance(l.rb->Position(), g.Home()), 2.0f);
    EXPECT_FALSE(l.collecting);
    g.h.DragAndRelease(l.hook->Position() + eng::Vec2{-8, -40}, 60);
    EXPECT_FALSE(l.notLaunched);
    EXPECT_GT(l.rb->Position().y, g.Home().y + 20);
}

TEST(RoundReset, TheNextDayShowsWhatWasBought) {
    Game g;
    Launch& l = g.h.launch();
    using G = GameManager;
    // The values are written straight into the record, without buying anything. The reset has to
    // turn them into what the launch site shows and what the next flight carries.
    G::bandLevel = 3;
    G::eBoost = 2;
    G::glider = 3;
    G::fuelPack = 20000;
    G::googles = 2;
    G::radar = 1;
    G::magnetLevel = 15;
    G::cheeseLevel = 2;
    G::money = 42;

    // A round left in its end state.
    l.collecting = true;
    // From here on, each value is the opposite of what a new day needs, so a field that the reset
    // forgets keeps its old value and fails its check below.
    l.currentTime = 50;
    l.maxHeightReached = 900;
    G::moneyCollectedThisRound = 7;
    l.currentTimeText->text = "0:00:50";
    l.currentMoneyThisRoundText->text = "$7.00";
    l.eBoostThisRound = 0;
    l.gliderThisRound = 0;
    l.currentfuel = 0;
    l.usingEboost = true;
    l.rb->SetGravityScale(1);
    l.glider->SetActive(true);
    l.rocket->SetActive(false);
    l.mouseAnimator->SetBool("NoHands", true);
    l.mouseAnimator->SetBool("NoFeet", true);
    l.collectingDisplay->SetActive(true);
    l.springJoint->enabled = false;
    l.GetTransform().SetRotation(120);
    // An item of the field, hidden once collected.
    eng::SceneObject& coin = g.h.scene().Create("TestCoin");
    // Placed below the ground that items appear over, so that a height of 100 or more afterwards
    // can only come from a new placement and not from switching the coin on alone.
    coin.transform().SetPosition({0, -40, -1});
    coin.SetActive(false);
    // The reset finds items through this list, so the coin has to be in it to be brought back.
    l.spawnItemList.push_back(&coin);

    // The two transitions are called directly, in the order the collect and launch buttons cause
    // them. The day changes in the second one.
    l.TransistionToUpgradeScreen();
    g.h.Frames(2);
    l.TransistionBackToMainCamera();

    EXPECT_EQ(G::days, 2);
    EXPECT_TRUE(coin.ActiveSelf()) << "items come back for the new day";
    EXPECT_GE(coin.transform().Position().y, 100.0f) << "at a new place in the sky";
    // The pack is added to the base fuel, and the bar's maximum has to grow with it, or a full
    // tank could not be shown as full.
    EXPECT_EQ(l.currentfuel, l.baseFuel + 20000);
    EXPECT_EQ(l.fuelBar->maxValue, l.baseFuel + 20000);
    EXPECT_EQ(l.fuelBar->value, l.baseFuel + 20000);
    EXPECT_EQ(l.eBoostThisRound, 2);
    EXPECT_EQ(l.gliderThisRound, 3);
    EXPECT_EQ(l.boostText->text, "2");
    EXPECT_EQ(l.gliderText->text, "3");
    // Band levels start at 1 and the material list at 0, so level 3 uses entry 2. The cheese level
    // further down is used as the index itself: level 2 uses entry 2.
    EXPECT_EQ(l.leftPole->material, l.bandMaterials[2]);
    EXPECT_EQ(l.rightPole->material, l.bandMaterials[2]);
    EXPECT_TRUE(l.helmet->ActiveSelf());
    EXPECT_TRUE(l.googleOne->ActiveSelf());
    // At level 2 the helmet and the first pair are on but not the second, so the parts do not
    // simply add up with the level.
    EXPECT_FALSE(l.googleTwo->ActiveSelf());
    EXPECT_TRUE(l.magnetGameObject->ActiveSelf());
    // Radar and flames are drawn by parts of the scene that may not exist yet.
    if (l.radarGameObject) {
        EXPECT_TRUE(l.radarGameObject->ActiveSelf());
    }
    if (l.leftRocketParticle) {
        EXPECT_EQ(l.leftRocketParticle->material, l.cheese[2]);
    }

    EXPECT_FALSE(l.collecting);
    EXPECT_EQ(l.currentTime, 0.0f);
    EXPECT_EQ(l.maxHeightReached, 0.0f);
    EXPECT_EQ(G::moneyCollectedThisRound, 0);
    EXPECT_EQ(l.currentTimeText->text, "00:00:00");
    EXPECT_EQ(l.currentMoneyThisRoundText->text, "$0.00");
    EXPECT_FALSE(l.collectingDisplay->ActiveSelf());
    EXPECT_FALSE(l.usingEboost);
    EXPECT_EQ(l.rb->GravityScale(), 5.0f);
    EXPECT_FALSE(l.glider->ActiveSelf());
    EXPECT_TRUE(l.rocket->ActiveSelf());
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoHands"));
    EXPECT_FALSE(l.mouseAnimator->GetBool("NoFeet"));
    EXPECT_TRUE(l.springJoint->enabled);
    EXPECT_EQ(l.GetTransform().Rotation(), 0.0f);
    EXPECT_LT(Distance(l.rb->Position(), g.Home()), 1e-3f);
    // The record is the shop's; the reset only shows it.
    EXPECT_EQ(G::money, 42);
    EXPECT_EQ(G::bandLevel, 3);
    EXPECT_EQ(G::eBoost, 2);
}

TEST(RoundReset, TheDelayedSwitchesWaitOneSecond) {
    Game g;
    Launch& l = g.h.launch();
    // Switched off first, so that finding it active later can only be the routine's work.
    l.MainUI->SetActive(false);
    l.StartRoutine(l.TurnLaunchButtonOn());
    l.StartRoutine(l.TurnOnMainUI());
    // 54 frames are 0.9 s, and the 12 after them make 1.1 s. The checks keep six frames away from
    // the full second on either side, so one frame more or less does not matter.
    g.h.Frames(54);
    EXPECT_FALSE(l.LaunchButton->interactable);
    EXPECT_FALSE(l.MainUI->ActiveSelf());
    g.h.Frames(12);
    EXPECT_TRUE(l.LaunchButton->interactable);
    EXPECT_TRUE(l.MainUI->ActiveSelf());
}

// --- a new game -----------------------------------------------------------------------------------------------

TEST(ClearGame, NewGameDeletesExactlyTheGameKeys) {
    std::vector<std::string> deleted;
    // The keys are gathered in the order of the record's own table, and the vectors are compared
    // in order. A field that is added, moved or given another deletion flag must therefore be
    // changed in the list below as well.
    for (const RecordField& f : SavedRecordFields())
        if (f.deletedByNewGame) deleted.emplace_back(f.key);
    const std::vector<std::string> expected = {"Money",
                                               "Days",
                                               "BandLevel",
                                               "EBoost",
                                               "Glider",
                                               "HeightMultiplier",
                                               "FuelPack",
                                               "LeftRocketPackReduction",
                                               "RightRocketPackReduction",
                                               "Googles",
                                               "GameStarted",
                                               "MagnetLevel",
                                               "CheeseLevel",
                                               "Radar",
                                               "PlatformFuelBonus",
                                               "TotalCashAllDays",
                                               "TotalFlightTime",
                                               "TotalCoinsCollected",
                                               "TotalPlatformsHit"};
    EXPECT_EQ(deleted, expected);
}

TEST(ClearGame, StartsOverButKeepsWhatBelongsToThePlayer) {
    Game g;
    Launch& l = g.h.launch();
    eng::KeyValueStore& store = g.h.store();
    using G = GameManager;
    // Progress of the current game and totals of the player are both moved off their starting
    // values, so that it shows which are reset and which survive.
    G::money = 5000;
    G::days = 9;
    G::gameStarted = true;
    G::totalFlightTime = 300;
    G::totalCashAllDays = 900;
    G::totalCoinsCollected = 80;
    G::totalPlatformsHit = 12;
    G::didBounce = true;
    G::coinsCollectedAllTime = 1000;
    G::perfectLandingsAllTime = 4;
    G::boostUsedAllTime = 7;
    G::sound = false;
    G::askedForReview = true;
    G::firstGame = false;
    G::firstEBoost = false;
    G::firstGlider = false;
    G::firstLowFuel = false;
    // Purchases leave counts, costs and unlocks behind in the items, so that the checks on each
    // item below have something to find cleared.
    for (const char* name : {"BandItem", "FuelItem", "GogglesItem", "GogglesItem"}) g.Item(name).PurchasedItem(false);
    l.saveGame();
    // Hints seen in this game but saved as unseen, and one never saved: a new game takes the store's word.
    store.SetString("FirstGlider", "True");
    // The record in memory says that both hints were seen. The store now says otherwise for one
    // and nothing for the other, so the values after ClearGame show which source was used.
    store.DeleteKey("FirstLowFuel");
    l.collecting = true;

    // One transaction: every key is gone by the time it commits, and nothing is written after it
    // but the commit itself.
    int commits = 0, writes = 0, writesAtCommit = 0;
    std::size_t keysAtCommit = 0;
    // Runs just before the commit and notes how many writes and keys there are at that moment. The
    // checks below compare this with the final state.
    store.beforeCommit = [&] {
        ++commits;
        writesAtCommit = writes;
        keysAtCommit = store.All().size();
    };
    store.beforeWrite = [&] { ++writes; };
    l.ClearGame();
    // The hooks refer to local variables that are destroyed before the game and its store, as they
    // were declared later. They are removed so that no later write can reach them, or be counted.
    store.beforeCommit = nullptr;
    store.beforeWrite = nullptr;
    EXPECT_EQ(commits, 1);
    // The commit is itself counted as one write after beforeCommit has run, so exactly one more is
    // expected. A higher number would mean that something was written outside the transaction.
    EXPECT_EQ(writes, writesAtCommit + 1);
    EXPECT_EQ(keysAtCommit, store.All().size());

    // Checks both directions: a key marked for deletion must be gone, and any other must still be
    // there. FirstLowFuel is the exception because the test removed it, and a new game does not
    // write it back.
    for (const RecordField& f : SavedRecordFields())
        EXPECT_EQ(store.HasKey(std::string(f.key)), !f.deletedByNewGame && f.key != "FirstLowFuel") << f.key;
    EXPECT_EQ(store.GetString("Sound", ""), "False");
    EXPECT_EQ(store.GetString("DidBounce", ""), "True");
    EXPECT_EQ(store.GetString("CoinsCollectedAllTime", ""), "1000");

    for (ItemManager* item : l.items) {
        const std::string& n = item->Object().name;
        // An item keeps up to three keys, made from its object's name: the bare name, the name
        // with "c" and the name with "IsUnlocked". Renaming an item's object therefore changes the
        // keys it is saved under.
        EXPECT_FALSE(store.HasKey(n)) << n;
        EXPECT_FALSE(store.HasKey(n + "c")) << n;
        EXPECT_FALSE(store.HasKey(n + "IsUnlocked")) << n;
        EXPECT_EQ(item->count, 0) << n;
        EXPECT_FALSE(item->IsUnlocked) << n;
        EXPECT_EQ(item->cost, item->baseCost) << n;
        EXPECT_EQ(item->itemCostText->text, "$" + eng::fmt::Fixed2(item->baseCost)) << n;
        EXPECT_EQ(item->itemCount->text, "") << n;
        EXPECT_EQ(item->slider->value, 0.0f) << n;
    }

    EXPECT_EQ(G::money, 0);
    EXPECT_EQ(G::days, 1);
    EXPECT_EQ(G::bandLevel, 1);
    EXPECT_EQ(G::fuelPack, 0);
    EXPECT_EQ(G::googles, 0);
    // These two start again at 1, not at 0 like the fuel pack and the goggles.
    EXPECT_EQ(G::heightMultiplier, 1);
    EXPECT_EQ(G::leftRocketPackReduction, 1);
    EXPECT_FALSE(G::gameStarted);
    EXPECT_EQ(G::totalFlightTime, 0);
    EXPECT_EQ(G::totalCashAllDays, 0);
    EXPECT_EQ(G::totalCoinsCollected, 0);
    EXPECT_EQ(G::totalPlatformsHit, 0);
    // Reset in memory although the store still holds "True" under DidBounce, as checked above.
    // Memory and store are meant to differ here.
    EXPECT_FALSE(G::didBounce);
    EXPECT_FALSE(G::firstGame);
    EXPECT_FALSE(G::firstEBoost);
    // The store's "True" replaces the false in memory, and the missing FirstLowFuel falls back to
    // true. The two hints before these stay false because they were saved as seen.
    EXPECT_TRUE(G::firstGlider);
    EXPECT_TRUE(G::firstLowFuel);
    EXPECT_EQ(G::coinsCollectedAllTime, 1000);
    EXPECT_EQ(G::perfectLandingsAllTime, 4);
    EXPECT_EQ(G::boostUsedAllTime, 7);
    EXPECT_FALSE(G::sound);
    EXPECT_TRUE(G::askedForReview);
    // The launch site is reset for day one.
    EXPECT_FALSE(l.collecting);
    EXPECT_EQ(l.currentfuel, l.baseFuel);
    EXPECT_EQ(l.leftPole->material, l.bandMaterials[0]);
}

TEST(ClearGame, TheEndOfTheGameStartsOverAndShowsTheSummaryAfter24Seconds) {
    Game g;
    Launch& l = g.h.launch();
    eng::SceneObject& summary = g.h.scene().Create("TestSummary");
    summary.SetActive(false);
    // The test's own object is used only if the scene has not supplied a summary, so the checks at
    // the end work in both cases.
    if (!l.gameCompleteSummary) l.gameCompleteSummary = &summary;
    GameManager::money = 800;
    GameManager::days = 30;
    // An upward speed well above the limit of 1 checked below, so that the stop can be seen.
    l.rb->SetVelocity({0, 40});

    l.StartRoutine(l.ResetSceneWait());
    // 110 frames are about 1.8 s, before the two-second mark, and the 20 after them make 130,
    // about 2.2 s, just past it.
    g.h.Frames(110);
    EXPECT_EQ(GameManager::money, 800) << "the mouse hangs at Mars for 2 s first";
    g.h.Frames(20);
    EXPECT_EQ(GameManager::money, 0);
    EXPECT_EQ(GameManager::days, 1);
    EXPECT_LT(l.rb->Velocity().Length(), 1.0f) << "stopped (gravity has had a few frames since)";
    // Both waits count from the start of the routine: 24 s are 1440 frames, of which 130 have run.
    // Stopping ten short makes 1430 with the summary still hidden, and the last 20 lead to 1450,
    // past the mark.
    g.h.Frames(60 * 24 - 130 - 10);
    EXPECT_FALSE(l.gameCompleteSummary->ActiveSelf());
    g.h.Frames(20);
    EXPECT_TRUE(l.gameCompleteSummary->ActiveSelf());
}

}  // namespace
