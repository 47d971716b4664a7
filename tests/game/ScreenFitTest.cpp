// Every text a player reads fits its box and reads at the three window shapes the game is tried at:
// the shop's cards at their highest prices and levels, and every screen with its longest texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/ScreenLayout.h"
#include "game/presentation/Story.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "platform/services/LocalGameServices.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

struct Size {
    int w, h;
    float floorPx;  // the least height of a text there
};
const Size kSizes[] = {{640, 1136, 14}, {1136, 640, 14}, {480, 800, 12}};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

bool Inside(const eng::Rect& in, const eng::Rect& out, float slack = 0.5f) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}

std::string Show(const eng::Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "]";
}

// The nearest shown ancestor that draws a box (a card, a panel, a button), or nullptr.
const eng::SceneObject* Frame(const eng::SceneObject& o) {
    for (const eng::Transform* t = o.transform().Parent(); t; t = t->Parent()) {
        const eng::SceneObject& p = t->Object();
        if (p.Get<eng::Canvas>()) return nullptr;
        if (const auto* image = p.Get<eng::Image>(); image && image->color.a > 0 && p.Get<eng::RectTransform>())
            return &p;
    }
    return nullptr;
}

// Every shown, non-empty text under `root`: drawn at least `floorPx` tall, its lines inside its own
// box, its box inside the box that frames it and inside the screen. Returns how many it checked.
int ExpectTextsFit(const eng::SceneObject& root, const Size& size, const std::string& where) {
    int checked = 0;
    const eng::Rect screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
    std::vector<const eng::SceneObject*> open{&root};
    while (!open.empty()) {
        const eng::SceneObject* o = open.back();
        open.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        for (const eng::Transform* c : o->transform().Children()) open.push_back(&c->Object());
        const auto* text = o->Get<eng::Text>();
        const auto* rt = o->Get<eng::RectTransform>();
        if (!text || !rt || text->text.empty() || text->color.a <= 0) continue;
        ++checked;
        const eng::Rect box = rt->ScreenRect();
        const eng::TextLayout& l = text->Layout(box);
        const std::string what = where + " " + o->name + " \"" + text->text + "\"";
        EXPECT_GE(l.px, size.floorPx) << what;
        EXPECT_TRUE(l.fits) << what << ": lines " << Show(l.ink) << " in " << Show(box) << " at " << l.px << " px";
        EXPECT_TRUE(Inside(box, screen)) << what << " " << Show(box);
        if (const eng::SceneObject* frame = Frame(*o)) {
            const eng::Rect outer = frame->Get<eng::RectTransform>()->ScreenRect();
            EXPECT_TRUE(Inside(l.ink, outer))
                << what << ": lines " << Show(l.ink) << " outside " << frame->name << " " << Show(outer);
        }
    }
    return checked;
}

void Resize(GameHarness& h, const Size& s) {
    h.scene().SetScreenSize(s.w, s.h);
    h.Frames(1);
}

}  // namespace

TEST(ShopScreen, EveryCardsTextsFitItsCardAtTheTopPricesAndLevels) {
    for (const Size& size : kSizes) {
        GameHarness h;
        h.Build();
        h.Frames(1);
        Resize(h, size);
        h.launch().TransistionToUpgradeScreen();
        GameManager::money = 99999999.99;  // the header's longest cash
        GameManager::days = 1234;
        h.Frames(1);
        for (bool top : {false, true}) {
            // The highest price is shown one level below the top; the top shows "Max" and the
            // highest level text.
            for (ItemManager* item : h.launch().items) {
                item->count = top ? item->max : item->max - 1;
                item->cost = item->PriceAfter(item->max - 1);
                item->UpdateDisplayText();
            }
            h.Frames(1);
            const std::string where = Name(size) + (top ? " at the top level" : " at the top price");
            for (ItemManager* item : h.launch().items) {
                // Name, description, price and level text (none yet at level 0).
                const int texts = top || item->max > 1 ? 4 : 3;
                EXPECT_EQ(ExpectTextsFit(item->Object(), size, where), texts) << item->Object().name;
                if (!top) {
                    EXPECT_NE(item->itemCostText->text, "Max");
                }
            }
            ExpectTextsFit(*h.scene().FindAnyByName("UpgradeHeader"), size, where);
            ExpectTextsFit(*h.scene().FindAnyByName("LaunchButton"), size, where);
        }
    }
}

namespace {

// The longest of each text the game writes, in every view, checked at each window shape.
void FillLongest(GameHarness& h) {
    Launch& l = h.launch();
    l.currentTimeText->text = "27:46:40";
    l.currentMoneyThisRoundText->text = "$99999.99";
    l.currentHeightText->text = "99,999 ft";
    l.currentSpeeedText->text = "9,999 ft/s";
    l.gliderText->text = l.boostText->text = "5";
    h.scene().FindAnyByName("hudDayText")->Get<eng::Text>()->text = "Day 1,234";
    h.scene().FindAnyByName("hudCashText")->Get<eng::Text>()->text = "Cash $99999999.99";
}

void ExpectViewFits(eng::Scene& scene, const Size& size, const std::string& view, int atLeast) {
    int checked = 0;
    for (eng::Canvas* c : scene.Canvases())
        if (c->IsShown()) checked += ExpectTextsFit(c->Object(), size, Name(size) + " " + view);
    EXPECT_GE(checked, atLeast) << Name(size) << " " << view;
}

}  // namespace

TEST(Screens, EveryTextFitsItsBoxAndReadsOnEveryScreen) {
    for (const Size& size : kSizes) {
        GameHarness h;
        h.Build(GameHarness::View::Menu);
        h.store().SetString("GameStarted", "True");
        h.Frames(1);
        Resize(h, size);
        Launch& l = h.launch();
        l.btnContinueGame->Object().SetActive(true);
        ExpectViewFits(h.scene(), size, "menu", 8);
        // With a saved game, New Game asks first, over the two buttons.
        l.btnNewGame->onClick();
        h.Frames(1);
        eng::SceneObject* ask = h.scene().FindAnyByName("NewGameQuestion");
        ASSERT_NE(ask, nullptr);
        if (ask->ActiveInHierarchy()) {
            ExpectViewFits(h.scene(), size, "new-game question", 9);
            const eng::Rect panel = ask->Get<eng::RectTransform>()->ScreenRect();
            for (const char* covered : {"btnNewGame", "btnContinueGame"}) {
                const eng::Rect r = h.scene().FindAnyByName(covered)->Get<eng::RectTransform>()->ScreenRect();
                EXPECT_TRUE(Inside(r, panel, 1)) << Name(size) << " the question covers " << covered;
            }
            h.scene().FindAnyByName("NewGameBackButton")->Get<eng::Button>()->onClick();
            h.Frames(1);
        }

        // The flight view with the story box showing its longest line, and a milestone banner
        // with the longest achievement name.
        l.ContinueGame();
        h.Frames(2);
        l.ChatBox->SetActive(true);
        l.textComp->text = kOpeningStory[2];
        FillLongest(h);
        h.services().onUnlocked({"", "Any Landing You Can Walk Away From", ""});
        h.Frames(2);
        FillLongest(h);
        ExpectViewFits(h.scene(), size, "flight", 14);
        l.ChatBox->SetActive(false);

        // The report after a long, rich flight and a crash, with its tip.
        GameManager::moneyCollectedThisRound = 99999.99;
        l.currentTime = 5000;
        l.maxHeightReached = 16300;
        GameManager::days = 1234;
        h.mouse().transform().SetLocalRotation(90);
        l.CollectingPanelDisplayResult();
        h.Frames(200);
        FillLongest(h);
        ASSERT_TRUE(l.landingTipText->Object().ActiveInHierarchy());
        ExpectViewFits(h.scene(), size, "report", 20);

        // Paused, then the settings.
        h.scene().SendAppFocus(false);
        h.Frames(2);
        ExpectViewFits(h.scene(), size, "pause", 5);
        h.scene().FindAnyByName("SettingsButton")->Get<eng::Button>()->onClick();
        h.Frames(2);
        h.scene().FindAnyByName("ResetTutorialsButton")->Get<eng::Button>()->onClick();
        h.Frames(1);
        ExpectViewFits(h.scene(), size, "settings", 7);
    }
}

TEST(Screens, TheEndAndTheServicesScreensFitToo) {
    for (const Size& size : kSizes) {
        GameHarness h;
        h.Build();
        h.Frames(2);
        Resize(h, size);
        Launch& l = h.launch();
        // The ending: its longest line typed, the summary with the longest figures.
        l.MainCam->SetActive(false);
        l.GameCompleteCamera->SetActive(true);
        l.ChatBoxEndGame->SetActive(true);
        l.textCompEndGame->text = kEndingStory[2];
        l.gameCompleteSummary->SetActive(true);
        for (eng::Text* t : {l.totalDaysText, l.totalCoinsText, l.totalPlatformsText}) t->text = "1,234,567";
        l.totalCashText->text = "$99999999.99";
        l.totalFlightTimeText->text = "127:46:40";
        h.Frames(1);
        ExpectViewFits(h.scene(), size, "ending", 12);

        // The services' screens with every row counted or unlocked and long recent scores.
        for (int i = 0; i < 5; ++i) l.ReportScore(100000 + i, "MaxTimeInAir");
        l.CheckAchievement("DayOne", 100, 100);
        GameManager::coinsCollectedAllTime = 1234;
        h.Frames(2);
        l.ViewAchievements();
        h.Frames(2);
        ExpectViewFits(h.scene(), size, "achievements", 40);
        h.services().CloseScreens();
        l.ViewLeaderBoard();
        h.Frames(2);
        ExpectViewFits(h.scene(), size, "leaderboards", 15);
    }
}
