// The views around the flight: the main menu, new game and continue, the sound switch, the way home
// from the shop, the goals in the sky, the end of the game and its summary, and the screen's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "game/presentation/CanvasHelper.h"
#include "game/scene/GameDump.h"
#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "game/world/MoonReached.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// Counts lines equal to the whole text, not lines that contain it.
int LogCount(const std::string& line) {
    const auto& log = eng::Log::Recent();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// How often the game reported the achievement `key` to the services.
int Reported(const std::string& key) {
    // Scores are listed with their value, such as "MaxCash 120", so a bare key matches
    // achievements and not scores.
    const auto reports = GameHarness::Reports();
    return static_cast<int>(std::count(reports.begin(), reports.end(), key));
}

// These three helpers answer false for a null pointer, so a missing object fails an EXPECT_TRUE
// instead of crashing the test. On and Shown ask about the whole chain of parents: an active
// button under an inactive parent is not shown.
bool On(eng::SceneObject* camera) { return camera && camera->ActiveInHierarchy(); }
bool Shown(eng::Button* b) { return b && b->Object().ActiveInHierarchy(); }
// This looks at interactable alone. A hidden button can still be usable, which is why the tests
// often ask for Shown as well.
bool Usable(eng::Button* b) { return b && b->interactable; }

// Runs frames until `done` holds, at most `limit`.
template <class F>
void FramesUntil(GameHarness& h, F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) h.Frames(1);
}

}  // namespace

TEST(MainMenu, ButtonStatesFollowTheWayIntoAndOutOfTheGame) {
    // Scene start: continue is offered only when a started game is saved.
    for (bool saved : {false, true}) {
        // Each pass needs its own harness, with the store filled before Build, because the menu
        // decides at scene start whether to offer continue.
        GameHarness h;
        if (saved) h.store().SetString("GameStarted", "True");
        h.Build(GameHarness::View::Menu);
        h.Frames(1);
        Launch& l = h.launch();
        EXPECT_TRUE(On(l.MainMenuCamera));
        EXPECT_FALSE(On(l.MainCam));
        EXPECT_EQ(Shown(l.btnContinueGame), saved);
        EXPECT_TRUE(Usable(l.btnNewGame) && Shown(l.btnNewGame));
    }

    GameHarness h;
    h.store().SetString("GameStarted", "True");
    // Day 5 differs from the initial day 1, so a reset by ContinueGame would show below.
    h.store().SetString("Days", "5");
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    Launch& l = h.launch();
    l.ContinueGame();
    EXPECT_FALSE(Usable(l.btnNewGame));
    EXPECT_FALSE(Usable(l.btnContinueGame));
    EXPECT_TRUE(On(l.MainCam));
    EXPECT_FALSE(On(l.MainMenuCamera));
    EXPECT_EQ(GameManager::days, 5) << "continuing loads nothing and resets nothing";

    // Home from the upgrade screen: the next day, both buttons usable.
    l.MainCam->SetActive(false);
    // The cameras are set by hand to the state ReturnHome starts from, which spares the test a
    // whole flight and a visit to the shop.
    l.UpgradeCam->SetActive(true);
    l.ReturnHome();
    EXPECT_EQ(GameManager::days, 6);
    EXPECT_EQ(h.store().GetString("Days", ""), "6") << "the next day is saved as it waits behind Continue";
    EXPECT_TRUE(On(l.MainMenuCamera));
    EXPECT_FALSE(On(l.UpgradeCam));
    EXPECT_TRUE(Usable(l.btnNewGame));
    EXPECT_TRUE(Usable(l.btnContinueGame) && Shown(l.btnContinueGame));
    EXPECT_TRUE(l.MainUI->ActiveSelf());

    // Back from the summary: only a new game.
    l.MainMenuCamera->SetActive(false);
    // The summary is put up by hand too, over the state the steps above left behind. Continue was
    // usable a moment ago, so the checks below show that StartNewGameFromEnd takes it away.
    l.GameCompleteCamera->SetActive(true);
    l.gameCompleteSummary->SetActive(true);
    l.StartNewGameFromEnd();
    EXPECT_TRUE(On(l.MainMenuCamera));
    EXPECT_FALSE(On(l.GameCompleteCamera));
    EXPECT_FALSE(l.gameCompleteSummary->ActiveSelf());
    EXPECT_TRUE(Usable(l.btnNewGame));
    EXPECT_FALSE(Usable(l.btnContinueGame));
    EXPECT_FALSE(Shown(l.btnContinueGame));
}

TEST(MainMenu, TheFirstNewGameTellsTheStoryAndLaterOnesDoNot) {
    GameHarness h;
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    Launch& l = h.launch();
    // Money that a new game has to wipe, so the check for 0 below means something.
    GameManager::money = 40;
    // The first new game goes through the button, which also tests that the button is wired to it;
    // the second one further down calls NewGame directly.
    h.scene().ClickUi(l.btnNewGame->Object());
    EXPECT_EQ(Reported("DayOne"), 1);
    EXPECT_TRUE(l.ChatBox->ActiveSelf());
    EXPECT_EQ(l.textComp->text, "H") << "typing starts at once";
    EXPECT_EQ(GameManager::money, 0);
    EXPECT_EQ(GameManager::days, 1);
    EXPECT_TRUE(On(l.MainCam));

    // The first release ends the first game's story (firstGame false); a second new game is quiet.
    GameManager::firstGame = false;
    // The day is moved on so that the reset can be seen, while the DayOne count must stay at 1
    // from the first game.
    GameManager::days = 4;
    l.btnNewGame->interactable = true;
    l.NewGame();
    EXPECT_EQ(Reported("DayOne"), 1);
    EXPECT_EQ(GameManager::days, 1) << "the game is reset all the same";
}

TEST(MainMenu, NewGameAsksBeforeItReplacesASavedGame) {
    {
        // The inner block ends this harness before the next one is built, as both work on the same
        // static GameManager fields.
        GameHarness fresh;  // nothing saved: nothing to ask
        fresh.Build(GameHarness::View::Menu);
        fresh.Frames(1);
        fresh.Tap("btnNewGame");
        EXPECT_TRUE(On(fresh.launch().MainCam));
        EXPECT_FALSE(fresh.scene().FindAnyByName("NewGameQuestion")->ActiveSelf());
    }
    GameHarness h;
    h.store().SetString("GameStarted", "True");
    h.store().SetString("Days", "15");
    h.store().SetString("Money", "1234.5");
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    Launch& l = h.launch();
    eng::SceneObject* question = h.scene().FindAnyByName("NewGameQuestion");
    // Checks the state while the question is open. The text is built from the saved day 15 and
    // money 1234.5, the latter with two decimals and no thousands separator, and both menu buttons
    // are hidden behind the question.
    auto asked = [&] {
        EXPECT_TRUE(question->ActiveInHierarchy());
        EXPECT_EQ(h.scene().FindAnyByName("NewGameQuestionText")->Get<eng::Text>()->text,
                  "Start a new game? Day 15 and $1234.50 will be lost.");
        EXPECT_FALSE(Shown(l.btnNewGame));
        EXPECT_FALSE(Shown(l.btnContinueGame));
    };
    // Checks that leaving the question had no effect: the menu is back with both buttons, and
    // neither the live record nor the store has changed. `how` names the way out in a failure
    // message.
    auto unchanged = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(question->ActiveSelf());
        EXPECT_TRUE(Shown(l.btnNewGame) && Usable(l.btnNewGame));
        EXPECT_TRUE(Shown(l.btnContinueGame) && Usable(l.btnContinueGame));
        EXPECT_TRUE(On(l.MainMenuCamera));
        EXPECT_EQ(GameManager::days, 15);
        EXPECT_EQ(GameManager::money, 1234.5);
        EXPECT_EQ(h.store().GetString("Days", ""), "15");
        EXPECT_FALSE(h.scene().Paused());
    };
    h.Tap("btnNewGame");
    asked();
    h.Tap("NewGameBackButton");
    unchanged("Back");
    h.Tap("btnNewGame");
    // Escape must close the question and do no more; the Paused check in `unchanged` would catch
    // it pausing the scene as well.
    h.Key(eng::Key::Escape);
    unchanged("Escape");

    h.Tap("btnNewGame");
    asked();
    h.Tap("NewGameConfirmButton");
    EXPECT_FALSE(question->ActiveSelf());
    EXPECT_TRUE(On(l.MainCam));
    EXPECT_EQ(GameManager::days, 1);
    EXPECT_EQ(GameManager::money, 0);
    // The fallback "deleted" comes back only if the key is gone. A store holding the new game's
    // day would answer "1", so this tells removal from overwriting.
    EXPECT_EQ(h.store().GetString("Days", "deleted"), "deleted");
}

// One press must change four things together: the flag, the audio, the two icons and the stored
// text. The store is read right after each press, with no frame in between, so the save has to
// happen within the click.
TEST(Sound, TwoPressesRestoreTheStateAndEachSaves) {
    GameHarness h;
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    Launch& l = h.launch();
    ASSERT_TRUE(GameManager::sound);
    eng::SceneObject& button = *h.scene().Find("SoundButton");

    h.scene().ClickUi(button);
    EXPECT_FALSE(GameManager::sound);
    EXPECT_TRUE(eng::Audio::Paused());
    EXPECT_FALSE(l.soundOn->ActiveSelf());
    EXPECT_TRUE(l.soundOff->ActiveSelf());
    EXPECT_EQ(h.store().GetString("Sound", ""), "False");

    h.scene().ClickUi(button);
    EXPECT_TRUE(GameManager::sound);
    EXPECT_FALSE(eng::Audio::Paused());
    EXPECT_TRUE(l.soundOn->ActiveSelf());
    EXPECT_FALSE(l.soundOff->ActiveSelf());
    EXPECT_EQ(h.store().GetString("Sound", ""), "True");
}

TEST(Sound, TheSavedChoiceIsAppliedAtStart) {
    GameHarness h;
    // The choice is stored before Build and the button is not pressed, so the paused audio and the
    // icon can come only from the start of the scene.
    h.store().SetString("Sound", "False");
    h.Build(GameHarness::View::Menu);
    h.Frames(1);
    EXPECT_TRUE(eng::Audio::Paused());
    EXPECT_TRUE(h.launch().soundOff->ActiveSelf());
    EXPECT_FALSE(h.launch().soundOn->ActiveSelf());
}

// ------------------------------------------------------------------------------------------------
// The goals

class Goals : public ::testing::Test {
protected:
    // Every test here begins with the mouse released from the hook: it is dragged 30 below the
    // hook and let go, which starts the flight that the goals belong to.
    void SetUp() override {
        h.Build();
        h.Frames(2);
        h.DragAndRelease(h.launch().hook->Position() + eng::Vec2{0, -30}, 20);
    }
    // Puts the mouse just below `object` moving up fast, so that it flies into it.
    void FlyInto(const char* object, float below = 30) {
        eng::Vec3 p = h.scene().FindAnyByName(object)->transform().Position();
        // These are the radii of the two bodies, 220 for the Moon and 900 for Mars, the other
        // target used here. Subtracting the radius and `below` from the centre puts the mouse
        // under the surface, not inside it.
        float r = object == std::string("Moon") ? 220.0f : 900.0f;
        h.launch().rb->SetPosition({p.x, p.y - r - below});
        // At 600 units a second and 60 frames a second the mouse rises about 10 a frame, so ten
        // frames are enough to cross the gap of 30. A larger `below` would need more frames.
        h.launch().rb->SetVelocity({0, 600});
        h.Frames(10);
    }
    GameHarness h;
};

TEST_F(Goals, TheMoonReportsAtEveryEntryAndOnlyForTheMouse) {
    FlyInto("Moon");
    EXPECT_EQ(LogCount("Reached The Moon"), 1);
    EXPECT_EQ(Reported("ReachMoon"), 1);
    FlyInto("Moon");  // out below and in again within the same flight
    EXPECT_EQ(LogCount("Reached The Moon"), 2);
    EXPECT_FALSE(h.launch().collecting) << "the flight goes on";

    // The rock's collider is handed straight to the trigger, with no physics step. The count must
    // stay at 2, which shows that the Moon looks at who entered.
    eng::SceneObject& rock = h.scene().Create("Rock");
    auto& shape = eng::Collider::AddCircle(rock, 2);
    h.scene().FindAnyByName("Moon")->Get<MoonReached>()->TriggerEntered(shape);
    EXPECT_EQ(LogCount("Reached The Moon"), 2);
}

TEST_F(Goals, MarsChecksItsThreeAchievementsByDayAndBounce) {
    struct Case {
        // The last two members are the expected results. TenDays is still earned on day 10 and no
        // longer on day 11; NoBounce is the opposite of `bounced`.
        double days;
        bool bounced;
        bool tenDays, noBounce;
    };
    for (Case c : {Case{10, false, true, true}, Case{11, false, false, true}, Case{3, true, true, false}}) {
        SCOPED_TRACE(c.days);
        // A harness for each case, apart from the fixture's own, gives each its own flight and
        // reports, so the counts of 1 below hold on every pass.
        GameHarness g;
        g.Build();
        g.Frames(2);
        g.DragAndRelease(g.launch().hook->Position() + eng::Vec2{0, -30}, 20);
        // Both values are set after the launch and just before the hit, so they are what the check
        // at Mars sees.
        GameManager::days = c.days;
        GameManager::didBounce = c.bounced;
        eng::Vec3 mars = g.scene().FindAnyByName("Mars")->transform().Position();
        // 930 is the radius 900 plus a gap of 30, the same approach as FlyInto, which moves the
        // fixture's mouse and not this one.
        g.launch().rb->SetPosition({mars.x, mars.y - 930});
        g.launch().rb->SetVelocity({0, 600});
        g.Frames(10);
        EXPECT_EQ(LogCount("Game Won!"), 1);
        EXPECT_EQ(Reported("GameComplete"), 1);
        EXPECT_EQ(Reported("TenDays"), c.tenDays ? 1 : 0);
        EXPECT_EQ(Reported("NoBounce"), c.noBounce ? 1 : 0);
        // Unlike the Moon, Mars ends the flight: collecting is set here and stays false there.
        EXPECT_TRUE(g.launch().collecting);
    }
}

TEST_F(Goals, ReachingMarsTakesTheGameOutOfContinueAtOnce) {
    FlyInto("Mars");
    ASSERT_EQ(LogCount("Game Won!"), 1);
    EXPECT_EQ(h.store().GetString("GameStarted", ""), "False") << "saved as no longer to continue";
    // Going to the background saves the whole record again, so the live flag must be false too, or
    // this save would write "True" back.
    h.scene().SendAppPaused(true);  // the program ends before the sequence clears the game
    EXPECT_EQ(h.store().GetString("GameStarted", ""), "False");
    h.Build(GameHarness::View::Menu);  // the next start, on the same store
    h.Frames(1);
    EXPECT_FALSE(Shown(h.launch().btnContinueGame));
}

// The radar tells how far Mars' surface is from the mouse's shape, in the texts of the dump too.
TEST_F(Goals, TheRadarMeasuresToTheSurfaceOfMars) {
    // The distance runs from the mouse's box to the sphere's surface, not from centre to centre.
    // Upright, the box reaches half its height above its centre; turned by 90 degrees, half its
    // width. A centre at bottom - 500 - halfHeight therefore leaves exactly 500 ft. Overlapping
    // the surface, or sitting at the centre of Mars, reads 0 and not a negative number.
    Launch& l = h.launch();
    l.radarGameObject->SetActive(true);
    const eng::Vec3 mars = h.scene().FindAnyByName("Mars")->transform().Position();
    const float bottom = mars.y - 900;
    const float halfHeight = tuning::kMouseBox.y * 0.5f, halfWidth = tuning::kMouseBox.x * 0.5f;  // his body
    const struct {
        float y, rotation;
        const char* text;
    } cases[] = {
        {bottom - 500 - halfHeight, 0, "500 ft"},
        {bottom - 100 - halfWidth, 90, "100 ft"},
        {bottom - halfHeight + 0.5f, 0, "0 ft"},  // touching
        {mars.y, 0, "0 ft"},
    };
    eng::TextMesh* shown = h.scene().FindAnyByName("RadarDistance")->Get<eng::TextMesh>();
    for (const auto& c : cases) {
        // A kinematic body is not moved by gravity or by its old velocity, so the frame measures
        // from exactly the position set here.
        l.rb->SetKinematic(true);
        l.rb->SetPosition({mars.x, c.y});
        h.mouse().transform().SetRotation(c.rotation);
        h.Frames(1);
        EXPECT_EQ(shown->text, c.text) << c.y << " rotated " << c.rotation;
    }
    // The dump is taken after the last case, hence the "0 ft" in the text looked for.
    const std::string dump = DumpGameState(h.scene(), &l);
    EXPECT_NE(dump.find(R"("RadarDistance":{"text":"0 ft","shown":true})"), std::string::npos);
}

TEST_F(Goals, TheRadarFollowsTheMouseButNeverBelowTheCameraFloor) {
    eng::SceneObject& radar = *h.launch().radarGameObject;
    radar.SetActive(true);
    // At a height of 20 the radar stays at the floor of 75, while at 5000 it has the mouse's own
    // height. Its x follows the mouse in both cases and its z stays at -2.
    for (auto [y, expected] : {std::pair{20.0f, 75.0f}, std::pair{5000.0f, 5000.0f}}) {
        h.launch().rb->SetKinematic(true);
        h.launch().rb->SetPosition({-30, y});
        h.Frames(1);
        eng::Vec3 p = radar.transform().Position();
        EXPECT_FLOAT_EQ(p.x, -30);
        EXPECT_FLOAT_EQ(p.y, expected);
        EXPECT_FLOAT_EQ(p.z, -2);
    }
}

// ------------------------------------------------------------------------------------------------
// The end of the game

TEST(Ending, SummaryTextsAreFormatted) {
    // The cash shown is the sum of cashAllDays and cashThisRound, so 0.25 and 0.25 give "$.50",
    // without a zero before the point. Cash has no thousands separator, but counts do. Rounding
    // carries over: 999.5 platforms become "1,000" and 59.9996 seconds become "0:01:00". Hours are
    // not cut at a day: 100000 seconds are 27 hours, 46 minutes and 40 seconds.
    struct Case {
        double days, cashAllDays, cashThisRound, coins, platforms, flightTime;
        const char *daysText, *cashText, *coinsText, *platformsText, *timeText;
    };
    const Case cases[] = {
        {12, 7.25, 0, 1000, 12, 100000, "12", "$7.25", "1,000", "12", "27:46:40"},
        {1, 0.25, 0.25, 0, 0, 65, "1", "$.50", "0", "0", "0:01:05"},
        {1234, 1234.5, 0, 1234567, 999.5, 59.9996, "1,234", "$1234.50", "1,234,567", "1,000", "0:01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashText);
        GameHarness h;
        h.Build();
        h.Frames(1);
        GameManager::days = c.days;
        GameManager::totalCashAllDays = c.cashAllDays;
        GameManager::moneyCollectedThisRound = c.cashThisRound;
        GameManager::totalCoinsCollected = c.coins;
        GameManager::totalPlatformsHit = c.platforms;
        GameManager::totalFlightTime = c.flightTime;
        Launch& l = h.launch();
        // With the current flight's time at 0, the time shown is totalFlightTime alone.
        l.currentTime = 0;
        l.CompleteGame();
        EXPECT_EQ(l.totalDaysText->text, c.daysText);
        EXPECT_EQ(l.totalCashText->text, c.cashText);
        EXPECT_EQ(l.totalCoinsText->text, c.coinsText);
        EXPECT_EQ(l.totalPlatformsText->text, c.platformsText);
        EXPECT_EQ(l.totalFlightTimeText->text, c.timeText);
    }
}

TEST(Ending, ScoresOfFiguresNoScoreCanHoldTakeTheEndsOfTheirRange) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    // Scores are whole numbers, and converting a double outside an integer's range is undefined in
    // C++, so each figure needs a limit first. Days may pass the 32-bit range and just lose the
    // fraction, infinite cash becomes the largest signed 64-bit number, and NaN and a huge
    // negative number both become 0.
    GameManager::days = 2147483648.5;
    GameManager::totalCashAllDays = std::numeric_limits<double>::infinity();
    GameManager::totalCoinsCollected = std::numeric_limits<double>::quiet_NaN();
    GameManager::totalPlatformsHit = -1e308;
    h.launch().CompleteGame();
    EXPECT_EQ(GameHarness::Reports(),
              (std::vector<std::string>{"DaysToComplete 2147483648", "MaxCash 9223372036854775807", "TotalCoins 0",
                                        "TotalPlatforms 0"}));
}

TEST(Ending, CompleteGameSavesWipesReportsAndShowsTheSummaryAfter24Seconds) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    GameManager::days = 7;
    // 100.9 plus the 20 of this round is 120.9, reported below as 120: the fraction is dropped,
    // not rounded.
    GameManager::totalCashAllDays = 100.9;
    GameManager::moneyCollectedThisRound = 20;
    l.currentTime = 30;
    l.CompleteGame();
    EXPECT_TRUE(l.collecting);
    EXPECT_EQ(h.store().GetString("Days", ""), "7") << "saved before anything is cleared";
    // Both cameras are on during the wipe, since it shows the one view giving way to the other.
    EXPECT_TRUE(On(l.MainCam));
    EXPECT_TRUE(On(l.GameCompleteCamera));

    // The four scores, in order, the cash including the unfinished round's.
    EXPECT_EQ(GameHarness::Reports(),
              (std::vector<std::string>{"DaysToComplete 7", "MaxCash 120", "TotalCoins 0", "TotalPlatforms 0"}));
    // Each with its own log line when the service answers, in the next frame.
    EXPECT_EQ(LogCount("Successfully uploaded DaysToComplete"), 0);
    h.Frames(1);
    std::vector<std::string> uploaded;
    // The search from position 0 is a test for the prefix, and 22 is the prefix's length with its
    // last space, so what is left is the score's name.
    for (const std::string& line : eng::Log::Recent())
        if (line.rfind("Successfully uploaded ", 0) == 0) uploaded.push_back(line.substr(22));
    EXPECT_EQ(uploaded, (std::vector<std::string>{"DaysToComplete", "MaxCash", "TotalCoins", "TotalPlatforms"}));

    h.Frames(60);
    EXPECT_FALSE(On(l.MainCam)) << "the wipe is over after a second";
    EXPECT_TRUE(On(l.GameCompleteCamera));

    h.Frames(60 * 2);  // 3 s in: the game has been cleared and the ending story has begun
    EXPECT_EQ(GameManager::days, 1);
    EXPECT_TRUE(l.ChatBoxEndGame->ActiveSelf());
    EXPECT_FALSE(l.gameCompleteSummary->ActiveSelf());
    // Counted from CompleteGame, 1 + 60 + 120 frames have run, and these 1258 make 1439, one short
    // of 24 seconds at 60 frames a second. The three below pass that mark, so the summary must
    // appear between frames 1439 and 1442. Adding a frame anywhere above shifts this window.
    h.Frames(60 * 21 - 2);
    EXPECT_FALSE(l.gameCompleteSummary->ActiveSelf());
    h.Frames(3);
    EXPECT_TRUE(l.gameCompleteSummary->ActiveSelf());
}

// ------------------------------------------------------------------------------------------------
// The screen's shape

TEST(CanvasHelper, TheMainUiScalesByTheScreensShapeAndOnlyOneCanvasWatches) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    eng::Canvas* main = h.launch().MainUIScaler;
    // MainUIScaler and the list of helpers are static, shared by all canvases. The last canvas
    // made holds the role of the one that watches the screen, so the order in which the views are
    // built matters.
    ASSERT_EQ(CanvasHelper::MainUIScaler, main) << "the flight view's canvas is made last";
    ASSERT_GE(CanvasHelper::helpers.size(), 4u);
    for (eng::Canvas* c : h.scene().Canvases()) EXPECT_EQ(c->referenceResolution.y, 1136);

    h.scene().SetScreenSize(1136, 640);
    h.Frames(1);
    EXPECT_TRUE(CanvasHelper::isLandscape);
    EXPECT_EQ(main->scaleMode, eng::ScaleMode::MatchWidthOrHeight);
    // The game's other screens follow the window's shape the same way, each laid out for it.
    for (eng::Canvas* c : h.scene().Canvases())
        EXPECT_EQ(c->scaleMode, eng::ScaleMode::MatchWidthOrHeight) << c->Object().name;

    int heard = 0;
    // The callback holds a reference to the local `heard`, and the list is static, so it must be
    // emptied again before this test returns.
    CanvasHelper::onResolutionChange.push_back([&] { ++heard; });
    h.scene().SetScreenSize(640, 1136);
    // The second frame has no new size, so a change reported twice would raise the count above 1.
    h.Frames(2);
    CanvasHelper::onResolutionChange.clear();
    EXPECT_FALSE(CanvasHelper::isLandscape);
    EXPECT_EQ(main->scaleMode, eng::ScaleMode::Expand);
    for (eng::Canvas* c : h.scene().Canvases()) EXPECT_EQ(c->scaleMode, eng::ScaleMode::Expand) << c->Object().name;
    EXPECT_EQ(heard, 1) << "one change, handled once however many canvases there are";

    // The "SafeArea" children cover the whole window.
    eng::SceneObject* safe = h.scene().FindAnyByName("SafeArea");
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(safe->Get<eng::RectTransform>()->anchorMin.x, 0);
    EXPECT_EQ(safe->Get<eng::RectTransform>()->anchorMax.y, 1);
}

TEST(CanvasHelper, AWideScreenAtStartUsesTheLandscapeSetting) {
    GameHarness h;
    h.Build();
    // The size is set after Build but before the first frame, so the landscape setting has to come
    // from the start itself, not from a later change of shape.
    h.scene().SetScreenSize(1136, 640);
    h.Frames(1);
    EXPECT_EQ(h.launch().MainUIScaler->scaleMode, eng::ScaleMode::MatchWidthOrHeight);
}
