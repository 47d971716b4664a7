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

constexpr int kFinger = 3;

eng::Vec2 CentreOf(GameHarness& h, const std::string& name) {
    eng::SceneObject* o = h.scene().Find(name);  // the shown one: the menu and the shop share names
    EXPECT_TRUE(o) << "nothing shown is named " << name;
    if (!o) return {};
    eng::Rect r = o->Get<eng::RectTransform>()->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// A click of the pointer on the shown element `name`.
void Tap(GameHarness& h, const std::string& name) {
    const eng::Vec2 at = CentreOf(h, name);
    h.input().PointerDown(at);
    h.Frames(1);
    h.input().PointerUp(at);
    h.Frames(1);
}

// A finger's tap on it.
void FingerTap(GameHarness& h, const std::string& name, int id = kFinger) {
    const eng::Vec2 at = CentreOf(h, name);
    h.input().TouchBegin(id, at);
    h.Frames(1);
    h.input().TouchEnd(id, at);
    h.Frames(1);
}

void Key(GameHarness& h, eng::Key k) {
    h.input().KeyDown(k);
    h.Frames(1);
    h.input().KeyUp(k);
    h.Frames(1);
}

eng::Vec2 Screen(GameHarness& h, eng::Vec2 world) { return h.camera().WorldToScreen(world); }
eng::Vec2 MouseAt(GameHarness& h) { return h.mouse().transform().Position().xy(); }
// Straight down from the band's anchor, as far as the band stretches.
eng::Vec2 FullPull(GameHarness& h) { return h.launch().hook->Position() + eng::Vec2{0, -38}; }

template <class F>
void FramesUntil(GameHarness& h, F done, int limit = 60 * 60) {
    for (int i = 0; i < limit && !done(); ++i) h.Frames(1);
}

// The apex of a day-one launch pulled slowly to the full pull, for the flicks to match.
float SlowPullApex() {
    static const float apex = [] {
        GameHarness h;
        h.Build();
        h.Frames(2);
        h.DragAndRelease(FullPull(h), 300);
        return h.launch().maxHeightReached;
    }();
    return apex;
}

void ExpectAtRestInThePouch(GameHarness& h) {
    Launch& l = h.launch();
    const eng::Vec2 home = l.springLocation->transform().Position().xy();
    EXPECT_LT((MouseAt(h) - home).Length(), 0.05f) << "in the pouch";
    EXPECT_LT(l.rb->Velocity().Length(), 0.01f) << "at rest, not swinging";
    EXPECT_TRUE(l.notLaunched && !l.startedLaunch && !l.isPressed);
}

struct Path {
    const char* name;
    std::function<void(GameHarness&)> setUp;  // before the scene is built: store keys
    std::function<void(GameHarness&)> play;
    std::function<void(GameHarness&)> expect;
};

const Path kPaths[] = {
    {"the up arrow at the top of a straight climb opens the glider and the flight goes on",
     [](GameHarness& h) {
         h.store().SetString("GameStarted", "True");
         h.store().SetString("Glider", "1");
     },
     [](GameHarness& h) {
         Tap(h, "btnContinueGame");
         h.DragAndRelease(FullPull(h));
         Launch& l = h.launch();
         FramesUntil(h, [&] { return !l.notLaunched && l.rb->Velocity().y <= 0; });
         l.rb->SetVelocity({0, l.rb->Velocity().y});  // launched without steering: no sideways speed
         Key(h, eng::Key::Up);
         h.Frames(30);
     },
     [](GameHarness& h) {
         Launch& l = h.launch();
         EXPECT_FALSE(l.collecting) << "a flight ends only at rest on something";
         EXPECT_TRUE(l.GliderOut());
         EXPECT_LT(l.rb->Velocity().y, 0) << "gliding down";
         EXPECT_GT(MouseAt(h).y, 100);
     }},
    {"Escape and the pointer's Quit to menu six seconds into a flight leave the mouse at rest", {},
     [](GameHarness& h) {
         Tap(h, "btnNewGame");
         h.DragAndRelease(FullPull(h) + eng::Vec2{-6, 0}, 360);
         Key(h, eng::Key::Escape);
         Tap(h, "QuitToMenuButton");
         h.Frames(600);
     },
     [](GameHarness& h) {
         ExpectAtRestInThePouch(h);
         Tap(h, "btnContinueGame");
         h.input().PointerDown(Screen(h, MouseAt(h)));
         h.Frames(1);
         EXPECT_TRUE(h.launch().isPressed) << "a press on the mouse takes";
     }},
    {"a finger's Quit to menu in flight leaves the mouse at rest", {},
     [](GameHarness& h) {
         FingerTap(h, "btnNewGame");
         h.DragAndRelease(FullPull(h) + eng::Vec2{8, 0}, 360);
         Key(h, eng::Key::P);
         FingerTap(h, "QuitToMenuButton");
         h.Frames(600);
     },
     [](GameHarness& h) { ExpectAtRestInThePouch(h); }},
    {"a quit while a finger holds the mouse back launches nothing when the finger lifts", {},
     [](GameHarness& h) {
         FingerTap(h, "btnNewGame");
         h.input().TouchBegin(1, Screen(h, MouseAt(h)));
         h.Frames(1);
         h.input().TouchMove(1, Screen(h, FullPull(h)));
         h.Frames(5);
         Key(h, eng::Key::Escape);
         FingerTap(h, "QuitToMenuButton", 2);
         h.input().TouchEnd(1, Screen(h, FullPull(h)));
         h.Frames(60);
     },
     [](GameHarness& h) {
         ExpectAtRestInThePouch(h);
         EXPECT_FALSE(GameManager::gameStarted);
     }},
    {"a pointer flick within one frame throws as far as a slow pull", {},
     [](GameHarness& h) {
         Tap(h, "btnNewGame");
         h.input().PointerDown(Screen(h, MouseAt(h)));
         h.input().PointerMove(Screen(h, FullPull(h)));
         h.input().PointerUp(Screen(h, FullPull(h)));
         h.Frames(300);
     },
     [](GameHarness& h) { EXPECT_NEAR(h.launch().maxHeightReached, SlowPullApex(), SlowPullApex() * 0.02f); }},
    {"a finger flick within one frame throws as far as a slow pull", {},
     [](GameHarness& h) {
         FingerTap(h, "btnNewGame");
         h.input().TouchBegin(1, Screen(h, MouseAt(h)));
         h.input().TouchMove(1, Screen(h, FullPull(h)));
         h.input().TouchEnd(1, Screen(h, FullPull(h)));
         h.Frames(300);
     },
     [](GameHarness& h) { EXPECT_NEAR(h.launch().maxHeightReached, SlowPullApex(), SlowPullApex() * 0.02f); }},
    {"New Game, Escape, Quit to menu, New Game on a first game types one story from its start", {},
     [](GameHarness& h) {
         Tap(h, "btnNewGame");
         h.Frames(30);
         Key(h, eng::Key::Escape);
         Tap(h, "QuitToMenuButton");
         Tap(h, "btnNewGame");
         h.Frames(40);
     },
     [](GameHarness& h) {
         const std::string& typed = h.launch().textComp->text;
         const std::string first = kOpeningStory.front();
         EXPECT_FALSE(typed.empty());
         EXPECT_EQ(first.compare(0, typed.size(), typed), 0) << "'" << typed << "' is not how the story starts";
         EXPECT_LT(typed.size(), 12u) << "the second game's story started over";
     }},
    {"Quit to menu from the slingshot before any launch offers no Continue", {},
     [](GameHarness& h) {
         Tap(h, "btnNewGame");
         Key(h, eng::Key::Escape);
         Tap(h, "QuitToMenuButton");
     },
     [](GameHarness& h) {
         EXPECT_TRUE(h.launch().MainMenuCamera->ActiveSelf());
         EXPECT_FALSE(h.launch().btnContinueGame->Object().ActiveInHierarchy());
     }},
    {"P over the shop's achievements screen closes it and pauses nothing", {},
     [](GameHarness& h) {
         h.launch().ContinueGame();
         h.launch().TransistionToUpgradeScreen();
         h.Frames(2);
         Tap(h, "AchievementsButton");
         h.Frames(2);
         ASSERT_TRUE(eng::GameServices::Client().ScreenOpen());
         Key(h, eng::Key::P);
     },
     [](GameHarness& h) {
         EXPECT_FALSE(eng::GameServices::Client().ScreenOpen());
         EXPECT_FALSE(h.scene().Paused());
     }},
    {"Escape over the shop's leaderboards screen closes it and pauses nothing", {},
     [](GameHarness& h) {
         h.launch().ContinueGame();
         h.launch().TransistionToUpgradeScreen();
         h.Frames(2);
         FingerTap(h, "LeaderboardsButton");
         h.Frames(2);
         ASSERT_TRUE(eng::GameServices::Client().ScreenOpen());
         Key(h, eng::Key::Escape);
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
        h.Build(GameHarness::View::Menu);
        h.Frames(2);
        path.play(h);
        path.expect(h);
    }
}

}  // namespace
