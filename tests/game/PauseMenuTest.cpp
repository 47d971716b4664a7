// The pause menu: what pauses and what does not, and the way back to the main menu.
#include <gtest/gtest.h>

#include "game/presentation/PauseMenu.h"
#include "game/state/GameManager.h"
#include "support/Harness.h"

namespace {

// Both pointers are followed unchecked, so the scene must have been built and must hold a
// "PauseCanvas" with a PauseMenu on it.
PauseMenu& Menu(GameHarness& h) { return *h.scene().FindAnyByName("PauseCanvas")->Get<PauseMenu>(); }

// Down and up each get a frame of their own. Without the frame after the release, a second press
// could follow before the scene had seen the key come up.
void Press(GameHarness& h, eng::Key k) {
    h.input().KeyDown(k);
    h.Frames(1);
    h.input().KeyUp(k);
    h.Frames(1);
}

TEST(PauseMenu, KeysFocusAndTheAppPausePauseTheFlightButNotTheMenu) {
    GameHarness onMenu;
    onMenu.Build(GameHarness::View::Menu);
    onMenu.Frames(2);
    Press(onMenu, eng::Key::Escape);
    EXPECT_FALSE(onMenu.scene().Paused()) << "nothing to pause on the main menu";

    GameHarness h;
    h.Build();
    h.Frames(2);
    eng::SceneObject* overlay = h.scene().FindAnyByName("PauseOverlay");
    Press(h, eng::Key::Escape);
    EXPECT_TRUE(h.scene().Paused());
    EXPECT_TRUE(overlay->ActiveSelf());
    Press(h, eng::Key::P);
    EXPECT_FALSE(h.scene().Paused());
    EXPECT_FALSE(overlay->ActiveSelf());

    h.scene().SendAppFocus(false);
    EXPECT_TRUE(h.scene().Paused());
    h.scene().SendAppFocus(true);
    EXPECT_TRUE(h.scene().Paused()) << "the player resumes, not the focus";
    // Regaining focus left the scene paused, so it is resumed by hand here. Otherwise the app
    // pause below would start from a paused scene and prove nothing.
    Menu(h).Resume();

    GameManager::money = 12.5;
    h.scene().SendAppPaused(true);
    EXPECT_TRUE(h.scene().Paused());
    EXPECT_EQ(h.store().GetString("Money", ""), "12.5") << "the app's pause still saves";
}

TEST(PauseMenu, QuitToMenuGivesUpAFlightUnderWayAndSaves) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    const eng::Vec2 rest = h.mouse().transform().Position().xy();
    h.DragAndRelease(rest + eng::Vec2{0, -40}, 60);
    // The quit has to meet a mouse that is really in the air, so the test stops here if the drag
    // did not launch it.
    ASSERT_FALSE(l.notLaunched);
    GameManager::moneyCollectedThisRound = 9;
    Menu(h).Pause();
    Menu(h).QuitToMenu();
    EXPECT_FALSE(h.scene().Paused());
    EXPECT_TRUE(l.MainMenuCamera->ActiveSelf());
    EXPECT_FALSE(l.MainCam->ActiveSelf());
    EXPECT_TRUE(l.notLaunched && !l.startedLaunch) << "back on the band";
    EXPECT_EQ(GameManager::moneyCollectedThisRound, 0) << "the flight's pickups are not paid";
    EXPECT_EQ(GameManager::days, 1) << "the day goes on";
    EXPECT_TRUE(l.btnContinueGame->Object().ActiveSelf() && l.btnContinueGame->interactable);
    EXPECT_EQ(h.store().GetString("Days", ""), "1");
}

TEST(PauseMenu, QuitWaitsForTheBandsPullAndLeavingAReportEndsTheDay) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    Launch& l = h.launch();
    // The drag is done by hand so that the test can stop between release and launch. The pull of
    // 0.15 s lasts nine frames at 60 a second and only one has run, so startedLaunch is set while
    // notLaunched still holds.
    h.PointerDown(h.mouse().transform().Position().xy());
    h.Frames(1);
    h.PointerUp(h.mouse().transform().Position().xy() + eng::Vec2{0, -20});
    h.Frames(1);  // released: the band pulls for 0.15 s before the launch
    ASSERT_TRUE(l.startedLaunch && l.notLaunched);
    Menu(h).Pause();
    EXPECT_FALSE(h.scene().FindAnyByName("QuitToMenuButton")->Get<eng::Button>()->interactable);
    Menu(h).QuitToMenu();
    EXPECT_TRUE(h.scene().Paused()) << "nothing happened";
    Menu(h).Resume();

    h.Frames(60 * 40);  // lands
    ASSERT_TRUE(l.collecting);
    Menu(h).Pause();
    Menu(h).QuitToMenu();
    // Quitting in mid-flight keeps day 1, as the test above shows. Here the round has landed and
    // its report is up, so the same call moves on to day 2.
    EXPECT_EQ(GameManager::days, 2);
    EXPECT_TRUE(l.MainMenuCamera->ActiveSelf());
}

}  // namespace
