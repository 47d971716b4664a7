// What a new player runs into in the first hour, played through the real input (pointer presses on
// the buttons and the mouse, fingers, keys): each path once ended a flight in mid-air, left the
// mouse swinging, threw a dud, scrambled the story, offered an empty Continue or let a key reach
// the game behind a services screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/presentation/Story.h"
#include "game/state/GameManager.h"
#include "platform/services/GameServices.h"
#include "support/Harness.h"

namespace {

// The result depends on the camera at the time of the call, so work it out after any tap that
// changes the view.
eng::Vec2 Screen(GameHarness& h, eng::Vec2 world) { return h.camera().WorldToScreen(world); }
eng::Vec2 MouseAt(GameHarness& h) { return h.mouse().transform().Position().xy(); }
// Straight down from the band's anchor, as far as the band stretches.
eng::Vec2 FullPull(GameHarness& h) { return h.launch().hook->Position() + eng::Vec2{0, -38}; }

// Running into the limit is not a failure in itself: the loop just stops, and the path's own
// expectations must notice. The default is one minute of frames.
template <class F>
void FramesUntil(GameHarness& h, F done, int limit = 60 * 60) {
    for (int i = 0; i < limit && !done(); ++i) h.Frames(1);
}

// The apex of a day-one launch pulled slowly to the full pull, for the flicks to match.
float SlowPullApex() {
    // The flight is run once, in a harness of its own, and its height is kept for both flick
    // paths.
    static const float apex = [] {
        GameHarness h;
        h.Build();
        h.Frames(2);
        h.DragAndRelease(FullPull(h), 300);
        return h.launch().maxHeightReached;
    }();
    return apex;
}

// Position alone would not do, since a swinging mouse also passes through the pouch; the speed
// shows that it has stopped. The flags then show that the game too sees it as neither launched nor
// held.
void ExpectAtRestInThePouch(GameHarness& h) {
    Launch& l = h.launch();
    const eng::Vec2 home = l.springLocation->transform().Position().xy();
    EXPECT_LT((MouseAt(h) - home).Length(), 0.05f) << "in the pouch";
    EXPECT_LT(l.rb->Velocity().Length(), 0.01f) << "at rest, not swinging";
    EXPECT_TRUE(l.notLaunched && !l.startedLaunch && !l.isPressed);
}

// The test calls the three functions in order, on a fresh game for each path. play only drives the
// input, with an assertion where a step must have worked, and expect judges the outcome. An empty
// setUp means a first game with nothing saved.
struct Path {
    const char* name;
    std::function<void(GameHarness&)> setUp;  // before the scene is built: store keys
    std::function<void(GameHarness&)> play;
    std::function<void(GameHarness&)> expect;
};

const Path kPaths[] = {
    {"the up arrow at the top of a straight climb opens the glider and the flight goes on",
     [](GameHarness& h) {
         // The saved start makes the menu offer Continue, and the second key gives this player the
         // glider from the first flight.
         h.store().SetString("GameStarted", "True");
         h.store().SetString("Glider", "1");
     },
     [](GameHarness& h) {
         h.Tap("btnContinueGame");
         h.DragAndRelease(FullPull(h));
         Launch& l = h.launch();
         // The first moment without upward speed is the top of the climb. The launch flag is
         // needed as well, since a mouse still in the band may also have no upward speed.
         FramesUntil(h, [&] { return !l.notLaunched && l.rb->Velocity().y <= 0; });
         // With both speeds near zero in mid-air, the mouse looks as it does at a landing, which
         // is the state this path is about.
         l.rb->SetVelocity({0, l.rb->Velocity().y});  // launched without steering: no sideways speed
         h.Key(eng::Key::Up);
         h.Frames(30);
     },
     [](GameHarness& h) {
         Launch& l = h.launch();
         EXPECT_FALSE(l.collecting) << "a flight ends only at rest on something";
         EXPECT_TRUE(l.GliderOut());
         EXPECT_LT(l.rb->Velocity().y, 0) << "gliding down";
         // Well above the ground, so the descent is a glide and not the end of a fall.
         EXPECT_GT(MouseAt(h).y, 100);
     }},
    {"Escape and the pointer's Quit to menu six seconds into a flight leave the mouse at rest",
     {},
     [](GameHarness& h) {
         h.Tap("btnNewGame");
         h.DragAndRelease(FullPull(h) + eng::Vec2{-6, 0}, 360);
         h.Key(eng::Key::Escape);
         h.Tap("QuitToMenuButton");
         // Ten seconds give a mouse that was not properly put back the time to swing or drift.
         h.Frames(600);
     },
     [](GameHarness& h) {
         ExpectAtRestInThePouch(h);
         // Being at rest is not enough: the same mouse must be playable after Continue.
         h.Tap("btnContinueGame");
         h.input().PointerDown(Screen(h, MouseAt(h)));
         h.Frames(1);
         EXPECT_TRUE(h.launch().isPressed) << "a press on the mouse takes";
     }},
    {"a finger's Quit to menu in flight leaves the mouse at rest",
     {},
     [](GameHarness& h) {
         h.FingerTap("btnNewGame");
         h.DragAndRelease(FullPull(h) + eng::Vec2{8, 0}, 360);
         // This path swaps the pointer for a finger and Escape for P, so both ways into the pause
         // menu and both kinds of press are covered.
         h.Key(eng::Key::P);
         h.FingerTap("QuitToMenuButton");
         h.Frames(600);
     },
     [](GameHarness& h) { ExpectAtRestInThePouch(h); }},
    {"a quit while a finger holds the mouse back launches nothing when the finger lifts",
     {},
     [](GameHarness& h) {
         h.FingerTap("btnNewGame");
         // Finger 1 stays down through the pause and the quit and lifts only once the menu is up,
         // so its release reaches a game that has been left.
         h.input().TouchBegin(1, Screen(h, MouseAt(h)));
         h.Frames(1);
         h.input().TouchMove(1, Screen(h, FullPull(h)));
         h.Frames(5);
         h.Key(eng::Key::Escape);
         h.FingerTap("QuitToMenuButton", 2);
         h.input().TouchEnd(1, Screen(h, FullPull(h)));
         h.Frames(60);
     },
     [](GameHarness& h) {
         ExpectAtRestInThePouch(h);
         // Only a launch would have made this true.
         EXPECT_FALSE(GameManager::gameStarted);
     }},
    {"a pointer flick within one frame throws as far as a slow pull",
     {},
     [](GameHarness& h) {
         h.Tap("btnNewGame");
         // Down, move and up are all queued before the next frame runs, so the pull has to be
         // taken from the events themselves; by the time the frame looks, the button is already
         // up.
         h.input().PointerDown(Screen(h, MouseAt(h)));
         h.input().PointerMove(Screen(h, FullPull(h)));
         h.input().PointerUp(Screen(h, FullPull(h)));
         h.Frames(300);
     },
     [](GameHarness& h) { EXPECT_NEAR(h.launch().maxHeightReached, SlowPullApex(), SlowPullApex() * 0.02f); }},
    {"a finger flick within one frame throws as far as a slow pull",
     {},
     [](GameHarness& h) {
         h.FingerTap("btnNewGame");
         // The same three events come from a finger, which reaches the game through its own input
         // calls.
         h.input().TouchBegin(1, Screen(h, MouseAt(h)));
         h.input().TouchMove(1, Screen(h, FullPull(h)));
         h.input().TouchEnd(1, Screen(h, FullPull(h)));
         h.Frames(300);
     },
     [](GameHarness& h) { EXPECT_NEAR(h.launch().maxHeightReached, SlowPullApex(), SlowPullApex() * 0.02f); }},
    {"New Game, Escape, Quit to menu, New Game on a first game types one story from its start",
     {},
     [](GameHarness& h) {
         h.Tap("btnNewGame");
         // Long enough for the first story to have typed a few letters before the quit.
         h.Frames(30);
         h.Key(eng::Key::Escape);
         h.Tap("QuitToMenuButton");
         h.Tap("btnNewGame");
         h.Frames(40);
     },
     [](GameHarness& h) {
         const std::string& typed = h.launch().textComp->text;
         const std::string first = kOpeningStory.front();
         // An empty text would pass the comparison below, so it is ruled out first.
         EXPECT_FALSE(typed.empty());
         EXPECT_EQ(first.compare(0, typed.size(), typed), 0) << "'" << typed << "' is not how the story starts";
         // At 13 frames a letter, 40 frames give about four letters. A story carried on from the
         // first game, or two typing at once, would not give a short, clean beginning.
         EXPECT_LT(typed.size(), 12u) << "the second game's story started over";
     }},
    {"Quit to menu from the slingshot before any launch offers no Continue",
     {},
     [](GameHarness& h) {
         h.Tap("btnNewGame");
         h.Key(eng::Key::Escape);
         h.Tap("QuitToMenuButton");
     },
     [](GameHarness& h) {
         // The button would also be hidden if the menu itself were, so the menu is checked first.
         EXPECT_TRUE(h.launch().MainMenuCamera->ActiveSelf());
         EXPECT_FALSE(h.launch().btnContinueGame->Object().ActiveInHierarchy());
     }},
    {"P over the shop's achievements screen closes it and pauses nothing",
     {},
     [](GameHarness& h) {
         // These calls go straight to the shop without flying a day; the input under test starts
         // with the tap on the button.
         h.launch().ContinueGame();
         h.launch().TransistionToUpgradeScreen();
         h.Frames(2);
         h.Tap("AchievementsButton");
         h.Frames(2);
         // A screen that never opened would satisfy the first check in expect. A failure here
         // leaves only this lambda, and expect still runs.
         ASSERT_TRUE(eng::GameServices::Client().ScreenOpen());
         h.Key(eng::Key::P);
     },
     [](GameHarness& h) {
         EXPECT_FALSE(eng::GameServices::Client().ScreenOpen());
         // In flight the same key opens the pause menu; here the press must be used up by closing
         // the screen.
         EXPECT_FALSE(h.scene().Paused());
     }},
    {"Escape over the shop's leaderboards screen closes it and pauses nothing",
     {},
     [](GameHarness& h) {
         h.launch().ContinueGame();
         h.launch().TransistionToUpgradeScreen();
         h.Frames(2);
         h.FingerTap("LeaderboardsButton");
         h.Frames(2);
         ASSERT_TRUE(eng::GameServices::Client().ScreenOpen());
         // Escape and P can each pause the game, so each is tried against one of the two screens.
         h.Key(eng::Key::Escape);
     },
     [](GameHarness& h) {
         EXPECT_FALSE(eng::GameServices::Client().ScreenOpen());
         EXPECT_FALSE(h.scene().Paused());
     }},
};

TEST(FirstHour, EachPathThroughTheRealInput) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        GameHarness h;
        if (path.setUp) path.setUp(h);
        // Saved keys must be in the store before this call, because the game reads them while it
        // is being built.
        h.Build(GameHarness::View::Menu);
        h.Frames(2);
        path.play(h);
        path.expect(h);
    }
}

}  // namespace
