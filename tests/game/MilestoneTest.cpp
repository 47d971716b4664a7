// Milestones as the player sees them: the banner of an achievement's first unlock and of the Moon,
// queued and placed clear of the flight figures and the mouse; and the achievements screen's
// progress where the game counts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/presentation/MilestoneBanner.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// A built game with its milestone banner at hand. The pointer is looked up in the harness's scene
// and does not own the banner, so it is good only as long as this struct lives.
struct Banner {
    Banner() {
        h.Build();
        h.Frames(2);
        banner = h.scene().FindAnyByName("MilestoneUI")->Get<MilestoneBanner>();
    }
    bool Shown() const { return banner->banner->ActiveInHierarchy(); }
    std::string Title() const { return banner->title->text; }
    std::string Caption() const { return banner->caption->text; }
    GameHarness h;
    MilestoneBanner* banner = nullptr;
};

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 0 to 10
// and another starting at 10 count as clear of each other.
bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(MilestoneBanner, AFirstUnlockShowsItsNameForThreeSecondsAndAnotherWaitsItsTurn) {
    Banner b;
    ASSERT_NE(b.banner, nullptr);
    EXPECT_FALSE(b.Shown());
    // Both checks pass in the same frame, so the second achievement has to queue behind the first
    // rather than replace it.
    b.h.launch().CheckAchievement("Spaceman", 100, 100);
    b.h.launch().CheckAchievement("Lava", 100, 100);
    b.h.Frames(2);  // the service answers in the next pump
    ASSERT_TRUE(b.Shown());
    EXPECT_EQ(b.Title(), "Spaceman");
    EXPECT_EQ(b.Caption(), "Achievement unlocked");
    EXPECT_TRUE(b.banner->medal->ActiveSelf());
    EXPECT_FALSE(b.banner->moon->ActiveSelf());

    // With the two frames above this makes about 172, still inside the 180 frames that three
    // seconds take. Twelve more pass that mark, and the second title must be up without a gap.
    b.h.Frames(170);
    EXPECT_EQ(b.Title(), "Spaceman") << "about three seconds";
    b.h.Frames(12);
    ASSERT_TRUE(b.Shown());
    EXPECT_EQ(b.Title(), "The Floor Is Lava") << "the second one follows the first";
    // Longer than one full showing, so the second banner runs out and, with nothing left in the
    // queue, the banner hides.
    b.h.Frames(185);
    EXPECT_FALSE(b.Shown());

    // A check that passes again reports again, but the achievement unlocks only once.
    b.h.launch().CheckAchievement("Spaceman", 100, 100);
    b.h.Frames(3);
    EXPECT_FALSE(b.Shown());
}

TEST(MilestoneBanner, TheMoonShowsReachedTheMoonAtEachPassOnce) {
    Banner b;
    b.h.DragAndRelease(b.h.launch().hook->Position() + eng::Vec2{0, -30}, 20);
    // Puts the mouse 260 below the Moon's centre, rising at 600 a second, so ten frames carry it
    // up by about 100 at most. The Moon's position is read again on each call.
    auto flyIntoTheMoon = [&] {
        const eng::Vec3 moon = b.h.scene().FindAnyByName("Moon")->transform().Position();
        b.h.launch().rb->SetPosition({moon.x, moon.y - 260});
        b.h.launch().rb->SetVelocity({0, 600});
        b.h.Frames(10);
    };
    flyIntoTheMoon();
    ASSERT_TRUE(b.Shown());
    EXPECT_EQ(b.Title(), "Reached The Moon");
    EXPECT_EQ(b.Caption(), "Milestone");
    EXPECT_TRUE(b.banner->moon->ActiveSelf());
    EXPECT_FALSE(b.banner->medal->ActiveSelf());
    // Its achievement's banner waits; passing again while the Moon's shows adds nothing.
    EXPECT_EQ(b.banner->Waiting(), 1u);
    flyIntoTheMoon();
    EXPECT_EQ(b.banner->Waiting(), 1u);
    // Outlasts the Moon's three seconds, so the waiting achievement takes over. The two titles are
    // nearly alike: "Reached The Moon" is the milestone, "Reach the Moon" the achievement.
    b.h.Frames(190);
    EXPECT_EQ(b.Title(), "Reach the Moon");
}

namespace {

// Every part of the mouse drawn, in screen pixels.
std::vector<std::pair<std::string, eng::Rect>> MouseOnScreen(GameHarness& h) {
    std::vector<std::pair<std::string, eng::Rect>> out;
    const eng::Camera& cam = h.camera();
    // Works through the tree with a list instead of recursion. It starts as a copy of the mouse's
    // children, so popping entries leaves the transform's own list alone.
    std::vector<eng::Transform*> open(h.mouse().transform().Children());
    while (!open.empty()) {
        eng::Transform* t = open.back();
        open.pop_back();
        // Children are added before the part itself is judged, because a part that draws nothing
        // may still have children that do. Those under an inactive parent drop out through
        // ActiveInHierarchy.
        open.insert(open.end(), t->Children().begin(), t->Children().end());
        auto* art = t->Object().Get<eng::ShapeRenderer>();
        if (!art || !t->Object().ActiveInHierarchy()) continue;
        const eng::Bounds w = art->WorldBounds();
        // The two corners are converted separately and subtracted for the size. This relies on
        // screen and world axes pointing the same way; otherwise a size would come out negative
        // and Overlap would give wrong answers.
        const eng::Vec2 lo = cam.WorldToScreen(w.min), hi = cam.WorldToScreen(w.max);
        out.push_back({t->Object().name, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}});
    }
    return out;
}

void ExpectClear(Banner& b, const std::vector<const char*>& panels) {
    // Read once, as laid out at the moment of the call, so the caller has to run frames after
    // showing the banner or changing the screen size.
    const eng::Rect banner = b.banner->banner->Get<eng::RectTransform>()->ScreenRect();
    for (const char* name : panels) {
        const eng::Rect r = b.h.scene().FindAnyByName(name)->Get<eng::RectTransform>()->ScreenRect();
        EXPECT_FALSE(Overlap(banner, r)) << name;
    }
    for (const auto& [part, r] : MouseOnScreen(b.h)) EXPECT_FALSE(Overlap(banner, r)) << part;
}

}  // namespace

TEST(MilestoneBanner, NeverCoversTheFlightFiguresOrTheMouse) {
    const eng::Vec2 sizes[] = {{640, 1136}, {1136, 640}, {480, 800}};
    for (eng::Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        {
            // Tobin tells his story while he waits in the pouch, pulled all the way back.
            Banner b;
            // The size is changed before the banner is shown and the frames are run, so the
            // positions compared below belong to this screen.
            b.h.scene().SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            b.h.launch().ChatBox->SetActive(true);
            b.h.PointerDown(b.h.mouse().transform().Position().xy());
            b.h.Frames(1);
            b.h.PointerMove(b.h.launch().hook->Position() + eng::Vec2{0, -60});
            // Shown directly, without unlocking anything, so that a long title can be tried in
            // this pose.
            b.banner->Show(MilestoneBanner::Kind::Achievement, "Any Landing You Can Walk Away From");
            b.h.Frames(20);
            ASSERT_TRUE(b.Shown());
            ExpectClear(b, {"TopBar", "StatusStrip", "ChatBox"});
        }
        {
            // Flying with the glider out, the tallest the mouse is drawn.
            Banner b;
            b.h.scene().SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
            // Puts the mouse into flight at height 800. The chat box was opened only for the pouch
            // case, so it is not among the panels checked here.
            b.h.FloatLaunched({0, 800});
            b.h.launch().glider->SetActive(true);
            b.banner->Show(MilestoneBanner::Kind::Moon, "Reached The Moon");
            b.h.Frames(20);
            ASSERT_TRUE(b.Shown());
            ExpectClear(b, {"TopBar", "StatusStrip"});
        }
    }
}

TEST(AchievementsScreen, ShowsHowFarTheCountedOnesHaveCome) {
    GameHarness h;
    h.Build();
    h.Frames(2);
    // One counter feeds two rows: 73 coins must show as 73 / 100 for Coin Collector and as 73 /
    // 200 for Money Bags.
    GameManager::coinsCollectedAllTime = 73;
    GameManager::glidersUsedAllTime = 4;
    // Filling every item and then taking two levels from the first makes the total exactly two
    // below the maximum, whatever the number of items, which is what the High Tech row expects.
    for (ItemManager* item : h.launch().items) item->count = item->max;
    h.launch().items.front()->count -= 2;
    h.launch().CheckAchievement("DayOne", 100, 100);
    // Gives the unlock time to be answered before the screen is opened.
    h.Frames(2);
    h.launch().ViewAchievements();
    h.Frames(1);
    // Finds a row by its title rather than its number, so the order on screen does not matter. A
    // missing title returns "<no row>", which makes the failed comparison explain itself.
    auto status = [&](const std::string& name) -> std::string {
        for (int i = 1; i <= 17; ++i) {
            const std::string row = "Achievement" + std::to_string(i);
            if (h.scene().FindAnyByName(row + "Name")->Get<eng::Text>()->text == name)
                return h.scene().FindAnyByName(row + "Status")->Get<eng::Text>()->text;
        }
        return "<no row>";
    };
    // As an int, so that to_string writes no decimals.
    const int levels = static_cast<int>(h.launch().MaxResearchCount);
    const struct {
        const char* name;
        std::string status;
    } cases[] = {
        {"Coin Collector", "73 / 100"},
        {"Money Bags", "73 / 200"},
        {"Hang Time", "4 / 25"},
        {"We Have Ignition", "0 / 30"},
        {"Bounce", "0 / 25"},
        {"Perfect Landing", "0 / 20"},
        {"High Tech", std::to_string(levels - 2) + " / " + std::to_string(levels)},
        {"Spaceman", "Locked"},  // won at one stroke: nothing to count
    };
    for (const auto& c : cases) EXPECT_EQ(status(c.name), c.status) << c.name;
    // rfind with position 0 tests only the beginning of the text, so the day that follows, which
    // varies, is not compared.
    EXPECT_EQ(status("Day One").rfind("Unlocked\n", 0), 0u) << "an unlocked one shows the day instead";
}
