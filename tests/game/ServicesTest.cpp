// The game's side of the game services: the two lookups, the achievement check's amount rule, the
// sign-in at start, score reports and their log lines, and the services' screens over the game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "game/services/ServiceIds.h"
#include "game/services/ServicesConsole.h"
#include "game/state/GameManager.h"
#include "platform/core/Log.h"
#include "platform/ui/UI.h"
#include "support/FakeGameServices.h"
#include "support/Harness.h"

namespace {

// Copied into a vector so that one EXPECT_EQ can compare the whole log, in order, with a literal
// list.
std::vector<std::string> LogLines() {
    const auto& r = eng::Log::Recent();
    return {r.begin(), r.end()};
}

// The keys the game reports under (its calls, the dump's reports and scripts use them).
const char* const kAchievementKeys[] = {
    "DayOne",        "ReachMoon",      "GameComplete", "TenDays",      "NoBounce", "Spaceman",
    "CoinCollector", "MoneyBags",      "Bounce",       "BounceBounce", "HangTime", "Ignition",
    "Lava",          "PerfectLanding", "AnyLanding",   "LookingCool",  "Research"};
const char* const kLeaderboardKeys[] = {"MaxTimeInAir", "DaysToComplete", "MaxCash", "TotalCoins", "TotalPlatforms"};

// An identifier the console could hold: 16 characters, the game's prefix.
bool WellFormed(const std::string& id) {
    // The length is tested first; comparing just the prefix would let through an identifier with
    // the right start that is cut short or too long.
    return id.size() == 16 && id.compare(0, kServicesIdPrefix.size(), kServicesIdPrefix) == 0;
}

// Every key maps to a well-formed identifier of its own that the console defines, each of the
// console's identifiers is some key's, and anything else maps to nothing.
TEST(ServicesLookup, EveryKeyHasItsOwnIdentifierOnTheConsoleAndNothingElseHasOne) {
    const eng::ServicesConsole console = GameServicesConsole();
    // Sets, so that the comparison at the end ignores the order in which the console lists its
    // entries.
    std::set<std::string> consoleAchievements, consoleBoards;
    for (const auto& a : console.achievements) consoleAchievements.insert(a.id);
    for (const auto& b : console.leaderboards) consoleBoards.insert(b.id);

    std::set<std::string> achievements, boards;
    for (const char* key : kAchievementKeys) {
        const std::string id = Launch::GetAndroidAchIdByIOSId(key);
        EXPECT_TRUE(WellFormed(id)) << key << " -> '" << id << "'";
        EXPECT_TRUE(consoleAchievements.count(id)) << key << " -> " << id << " is not on the console";
        // insert().second is false when the value was already there, so two keys mapped to one
        // identifier fail here and the message names the later key.
        EXPECT_TRUE(achievements.insert(id).second) << key << " shares " << id;
        // Each key is also put to the other lookup, which must answer with the empty string, so a
        // key passed to the wrong call finds no identifier.
        EXPECT_EQ(Launch::GetAndroidHighScoreIdByIOSId(key), "") << key << " is no leaderboard";
    }
    for (const char* key : kLeaderboardKeys) {
        const std::string id = Launch::GetAndroidHighScoreIdByIOSId(key);
        EXPECT_TRUE(WellFormed(id)) << key << " -> '" << id << "'";
        EXPECT_TRUE(consoleBoards.count(id)) << key << " -> " << id << " is not on the console";
        EXPECT_TRUE(boards.insert(id).second) << key << " shares " << id;
        // This relies on the achievements set having been filled by the loop above; swapping the
        // two loops would leave it empty and the check would prove nothing.
        EXPECT_FALSE(achievements.count(id)) << key << " shares an achievement's identifier";
        EXPECT_EQ(Launch::GetAndroidAchIdByIOSId(key), "") << key << " is no achievement";
    }
    // The loops showed that each key's identifier is on the console; equality adds the reverse,
    // that no console entry is left without a key.
    EXPECT_EQ(achievements, consoleAchievements) << "every achievement on the console is some key's";
    EXPECT_EQ(boards, consoleBoards) << "every leaderboard on the console is some key's";
    // Another letter case, the empty string, a near miss: keys are matched exactly.
    for (const char* key : {"reachmoon", "REACHMOON", "", "Bounce ", "maxtimeinair", "MAXCASH"}) {
        EXPECT_EQ(Launch::GetAndroidAchIdByIOSId(key), "") << "'" << key << "'";
        EXPECT_EQ(Launch::GetAndroidHighScoreIdByIOSId(key), "") << "'" << key << "'";
    }
}

class WithFake : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come before Build(), because the start-up calls are made while the scene is
        // built and would otherwise go to the harness's own back end.
        eng::GameServices::Use(&fake);
        h.Build();
    }
    // Declared before the harness on purpose: members are destroyed in reverse order, so the fake
    // is still there while the harness is torn down.
    FakeGameServices fake;
    GameHarness h;  // installs its own back end; the fake replaces it before the scene is built
};

TEST_F(WithFake, StartUpAsksForSixtyFramesAndSignsInOnceInOrder) {
    EXPECT_EQ(h.scene().TargetFrameRate(), 60);
    const std::vector<std::string> expected{"Initialize", "SetDebugLog", "Activate", "Authenticate"};
    std::vector<std::string> seen;
    // Just the names are compared here, which pins both the order and the number of calls: a
    // second sign-in would make the list longer.
    for (const auto& c : fake.calls) seen.push_back(c.what);
    EXPECT_EQ(seen, expected);
    // Index 1 is SetDebugLog in the order expected above; its flag is recorded as the number 1.
    EXPECT_EQ(fake.calls[1].value, 1.0) << "debug logging on";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Entered Activate", "Activating now", "Signing In"}));

    // The answer is switched to failure and three frames pass to give it time to arrive. One
    // Authenticate and three log lines afterwards mean there was no retry and no message.
    fake.answer = false;  // a failed sign-in changes nothing the player sees
    h.Frames(3);
    EXPECT_EQ(fake.Of("Authenticate").size(), 1u);
    EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(WithFake, AnAchievementIsReportedOnceItsAmountIsReached) {
    // Every ordered comparison with NaN is false, so the rule has to be "current >= required".
    // Written as "not less than", it would report all three NaN rows.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double current, required;
        bool reported;
    } cases[] = {
        {99, 100, false},        {100, 100, true},  {101, 100, true},  {99.999, 100, false},
        {nan, 100, false},       {100, nan, false}, {nan, nan, false}, {-INFINITY, -INFINITY, true},
        {INFINITY, 1e300, true},
    };
    Launch& l = h.launch();
    for (const Case& c : cases) {
        // Cleared for each case, so the count below belongs to this one call and not to an earlier
        // row.
        fake.calls.clear();
        l.CheckAchievement("CoinCollector", c.current, c.required);
        auto reports = fake.Of("Progress");
        // An ASSERT, since reports[0] is read next and must exist.
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.current << " / " << c.required;
        if (c.reported) {
            EXPECT_EQ(reports[0].id, GPGSIds::achievement_coin_collector);
            // The value sent is 100 even where the required amount is 1e300 or minus infinity, so
            // it is not the amount the caller passed.
            EXPECT_EQ(reports[0].value, 100.0);
        }
    }
    // Repeats are reported again, through one shared handler; an unknown key goes out with no id.
    fake.calls.clear();
    // Both 30 and 31 are past the required 25, and both go out: nothing remembers that the first
    // was already sent.
    l.CheckAchievement("Bounce", 30, 25);
    l.CheckAchievement("Bounce", 31, 25);
    l.CheckAchievement("bounce", 100, 100);
    auto reports = fake.Of("Progress");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].handler, reports[1].handler);
    // The lower-case key finds no identifier, yet the report is still made, with an empty id.
    EXPECT_EQ(reports[2].id, "");
    EXPECT_TRUE(l.currentAchievements.empty()) << "the game keeps no record of its reports";
}

TEST_F(WithFake, AScoreLogsItsOutcomeInALaterFrameUnderTheGamesKey) {
    Launch& l = h.launch();
    h.Frames(1);
    for (bool ok : {true, false}) {
        fake.answer = ok;
        fake.calls.clear();
        // Removes the start-up lines and those of the previous pass, so the emptiness check below
        // speaks for these two calls alone.
        eng::Log::Clear();
        l.ReportScore(59, "MaxTimeInAir");
        l.ReportScore(12, "Nowhere");
        ASSERT_EQ(fake.Of("Score").size(), 2u);
        EXPECT_EQ(fake.Of("Score")[0].id, LeaderboardIds::MaxTimeInAir);
        EXPECT_EQ(fake.Of("Score")[0].value, 59);
        EXPECT_EQ(fake.Of("Score")[1].id, "") << "an unknown key has no board";
        EXPECT_TRUE(LogLines().empty()) << "nothing is answered inside the call";
        h.Frames(1);
        const std::string word = ok ? "Successfully uploaded " : "failed uploaded ";
        // The lines carry the game's key and not the board's identifier, so even a key without a
        // board can be told apart in the log. They come in the order of the calls.
        EXPECT_EQ(LogLines(), (std::vector<std::string>{word + "MaxTimeInAir", word + "Nowhere"}));
    }
}

TEST_F(WithFake, TheScreenButtonsAskTheServices) {
    Launch& l = h.launch();
    h.Frames(1);
    // The shop has to be open before the clicks, since a hidden screen takes none.
    l.TransistionToUpgradeScreen();
    h.Frames(1);
    eng::Scene& scene = h.scene();
    ASSERT_TRUE(scene.ClickUi(*scene.Find("AchievementsButton")));
    ASSERT_TRUE(scene.ClickUi(*scene.Find("LeaderboardsButton")));
    EXPECT_EQ(fake.Of("ShowAchievements").size(), 1u);
    EXPECT_EQ(fake.Of("ShowLeaderboards").size(), 1u);
}

TEST(ServicesCallSites, GlidersAndBoostsCountTowardsTheirAchievements) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    // These four lines put the mouse in mid-flight without a launch. With the spring off and
    // gravity at zero it does not fall during the 2,400 frames that the six cases run.
    l.notLaunched = false;
    l.springJoint->enabled = false;
    l.rb->SetGravityScale(0);
    l.rb->SetPosition({0, 500});
    struct Case {
        // The power being spent is itself counted: 24 gliders before the swipe make 25 and report,
        // 23 make 24 and do not. For boosts the step lies between 28 and 29, that is at 30.
        double used;  // the lifetime counter before the power is spent
        bool glider;
        std::vector<std::string> reports;
    } cases[] = {
        {23, true, {}},  {24, true, {"HangTime"}},  {40, true, {"HangTime"}},
        {28, false, {}}, {29, false, {"Ignition"}}, {30, false, {"Ignition"}},
    };
    for (const Case& c : cases) {
        // Each case spends one power, so both are refilled before the swipe.
        l.gliderThisRound = l.eBoostThisRound = 1;
        (c.glider ? GameManager::glidersUsedAllTime : GameManager::boostUsedAllTime) = c.used;
        // Without this, the reports of earlier cases would still be listed and the expected lists
        // would not match.
        eng::ServicesJournal::Clear();
        if (c.glider)
            l.OnSwipeUp();
        else
            l.OnSwipeDown();
        EXPECT_EQ(GameHarness::Reports(), c.reports) << c.used << (c.glider ? " gliders" : " boosts");
        h.Frames(400);  // the power runs out before the next case
    }
}

// --- the local back end's screens over the game ------------------------------------------------------------

TEST(ServicesScreens, OpenOverTheShopShowWhatWasReportedBlockTheShopAndClose) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    eng::Scene& scene = h.scene();
    // The reports are made before any services screen has been opened, so the screen has to show
    // what was recorded earlier.
    l.CheckAchievement("Spaceman", 100, 100);
    l.ReportScore(65, "MaxTimeInAir");
    l.ReportScore(3, "DaysToComplete");
    l.TransistionToUpgradeScreen();
    h.Frames(1);

    ASSERT_TRUE(scene.ClickUi(*scene.Find("AchievementsButton")));
    eng::SceneObject* screen = scene.Find("AchievementsScreen");
    ASSERT_TRUE(screen);
    auto text = [&](const std::string& name) { return scene.FindAnyByName(name)->Get<eng::Text>()->text; };
    EXPECT_EQ(text("AchievementsSummary"), "1 of 17 unlocked");
    // The row number follows the screen's own order: the same key stands sixth in the key list
    // above.
    EXPECT_EQ(text("Achievement10Name"), "Spaceman");
    // rfind with position 0 is a "starts with" test; what follows the line break is left open.
    EXPECT_EQ(text("Achievement10Status").rfind("Unlocked\n", 0), 0u) << text("Achievement10Status");
    EXPECT_EQ(text("Achievement1Status"), "Locked");

    // The shop underneath takes no clicks and no presses while the screen is open.
    const double money = GameManager::money = 1000;
    // The band would be affordable with 1000, so a refusal here comes from the screen on top and
    // not from the price.
    EXPECT_FALSE(scene.ClickUi(*l.LaunchButton->Object().GetScene().Find("BandItem")));
    eng::Rect band = scene.Find("BandItem")->Get<eng::RectTransform>()->ScreenRect();
    // The same card is tried again through real pointer input, with press and release in separate
    // frames, because holding a card is handled apart from a plain click.
    h.input().PointerDown({band.x + band.w / 2, band.y + band.h / 2});
    h.Frames(1);
    h.input().PointerUp({band.x + band.w / 2, band.y + band.h / 2});
    h.Frames(1);
    EXPECT_EQ(GameManager::money, money);

    ASSERT_TRUE(scene.ClickUi(*scene.Find("CloseServicesButton")));
    // Closing hides the screen and does not destroy it, so the pointer taken earlier can still be
    // read.
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_TRUE(scene.Find("UpgradeCam")) << "the shop is still there";

    ASSERT_TRUE(scene.ClickUi(*scene.Find("LeaderboardsButton")));
    // The reported 65 is shown as a time, one minute and five seconds, while the 3 on the next
    // board stays a plain number.
    EXPECT_EQ(text("Leaderboard1Best"), "Best: 0:01:05");
    EXPECT_EQ(text("Leaderboard2Best"), "Best: 3");
    EXPECT_EQ(text("Leaderboard3Best"), "No scores yet");
    // The result tells whether a screen was open: true for the first call, false for the second,
    // when nothing is left to close.
    EXPECT_TRUE(eng::GameServices::Client().CloseScreens()) << "the back key closes it";
    EXPECT_FALSE(eng::GameServices::Client().CloseScreens()) << "and then the game's own back key applies";
    // The very click that was refused under the screen now goes through, so closing has really
    // released the shop.
    EXPECT_TRUE(scene.ClickUi(*scene.Find("BandItem")));
}

}  // namespace
