// The end-of-round payout: landing verdict, factors, the count-up of the report and the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scene/PayoutPanel.h"
#include "game/state/GameManager.h"
#include "platform/core/Log.h"
#include "platform/ui/UI.h"
#include "support/Harness.h"

namespace {

// Frames of a 0.1 s step and of one whole figure (five steps) at 60 frames a second.
constexpr int kStepFrames = 6;
// Thirty frames, or half a second, for each figure. The report counts five figures one after
// another, so a whole count-up takes 150 frames, written as 5 * kFigureFrames below.
constexpr int kFigureFrames = 5 * kStepFrames;

// The inputs of one payout. The defaults are a worked round: 20 s is three started spans of 8 s
// (x3), 2500 ft is three started thousands (x3), and an upright landing gives x2, so 10 of cash
// pays 10 * 3 * 3 * 2 = 180. Tests that care only about the angle give just that and keep the
// rest.
struct Round {
    float angle = 0;
    double cash = 10;
    float time = 20;
    float height = 2500;
};

// A started game scene with the report built (by the scene, or here until the scene builds it).
class Payout {
public:
    // The report is built here only if the scene has not made one, as a second one would leave two
    // objects of the same name. The frame afterwards lets the new objects start before a test uses
    // them.
    Payout() {
        h.Build();
        if (!h.scene().FindAnyByName("collectingDisplay")) BuildPayoutPanel(h.scene(), h.launch(), *h.launch().MainUI);
        h.Frames(1);
    }

    // Ends a round as the landing does, without the physics deciding the angle.
    void Pay(const Round& r) {
        // The payout reads its inputs from the launch, the record and the mouse's rotation, so all
        // of them must be in place before CollectingPanelDisplayResult is called. That call pays
        // at once; the figures on the report follow only as frames run.
        Launch& l = h.launch();
        l.currentTime = r.time;
        l.maxHeightReached = r.height;
        GameManager::moneyCollectedThisRound = r.cash;
        h.mouse().transform().SetLocalRotation(r.angle);
        l.CollectingPanelDisplayResult();
    }

    std::string LandingLabel() {
        // The verdict's text may sit on the object itself or on a child, so both places are tried.
        // The result is used unchecked: the object and one of the two texts must exist.
        eng::SceneObject* o = h.launch().PerfectLandingGameObject;
        eng::Text* t = o->Get<eng::Text>() ? o->Get<eng::Text>() : o->GetInChildren<eng::Text>(true);
        return t->text;
    }

    int LogCount(const std::string& line) {
        const auto& recent = eng::Log::Recent();
        return static_cast<int>(std::count(recent.begin(), recent.end(), line));
    }

    GameHarness h;
};

TEST(PayoutPanel, BuildsAHiddenReportInsideTheFlightCanvas) {
    Payout p;
    Launch& l = p.h.launch();
    eng::SceneObject* panel = p.h.scene().FindAnyByName("collectingDisplay");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(l.collectingDisplay, panel);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(panel->transform().Parent(), &l.MainUI->transform());

    // Pairs each object name with the launch's field for it, so that one loop can check that both
    // lead to the same object and a failure can name the part.
    struct Named {
        const char* name;
        eng::Text* field;
    } texts[] = {{"MoneyCollectedText", l.MoneyCollectedText},
                 {"HightMultiplierText", l.HightMultiplierText},
                 {"TimeMultiplierText", l.TimeMultiplierText},
                 {"LandingTotalText", l.LandingTotalText},
                 {"MoneyTotalText", l.MoneyTotalText},
                 {"heightReachedText", l.heightReachedText},
                 {"dayText", l.dayText},
                 {"timeText", l.timeText}};
    // Filled in a fixed order: the eight texts, the verdict, the collect button and the tip,
    // eleven in all. The loop over window shapes overwrites these slots by index in the same
    // order, so a part added here must be added there too.
    std::vector<eng::Rect> rects;
    for (const Named& n : texts) {
        ASSERT_NE(n.field, nullptr) << n.name;
        EXPECT_EQ(n.field->Object().name, n.name);
        EXPECT_EQ(panel->FindChild(n.name), &n.field->Object()) << n.name;
        rects.push_back(n.field->Object().Get<eng::RectTransform>()->LocalRect());
    }
    ASSERT_NE(l.PerfectLandingGameObject, nullptr);
    EXPECT_EQ(panel->FindChild("PerfectLandingGameObject"), l.PerfectLandingGameObject);
    rects.push_back(l.PerfectLandingGameObject->Get<eng::RectTransform>()->LocalRect());

    ASSERT_NE(l.collectButton, nullptr);
    EXPECT_EQ(l.collectButton->Object().name, "collectButton");
    EXPECT_EQ(panel->FindChild("collectButton"), &l.collectButton->Object());
    EXPECT_FALSE(l.collectButton->interactable);
    EXPECT_TRUE(l.collectButton->onClick) << "the collect button leads to the upgrade screen";
    EXPECT_EQ(l.collectButton->Object().GetInChildren<eng::Text>(true)->text, "Collect");
    rects.push_back(l.collectButton->Object().Get<eng::RectTransform>()->LocalRect());

    rects.push_back(l.landingTipText->Object().Get<eng::RectTransform>()->LocalRect());

    // Readable: at each window shape the report sits on the canvas, and no two of its parts overlap
    // or leave it.
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        // Example: a part from x 0 with width 10 and a neighbour starting at x 10 give 10 < 9.99,
        // which is false, so touching parts pass in spite of float rounding.
        const float e = 0.01f;  // edges that meet do not overlap
        return a.x < b.x + b.w - e && b.x < a.x + a.w - e && a.y < b.y + b.h - e && b.y < a.y + a.h - e;
    };
    // A tall, a wide and a smaller tall window. The trace names the shape in a failure, and the
    // frame after each resize gives the layout a chance to follow before the rects are read.
    for (eng::Vec2 screen : {eng::Vec2{640, 1136}, eng::Vec2{1136, 640}, eng::Vec2{480, 800}}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        p.h.scene().SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        p.h.Frames(1);
        const eng::Vec2 canvas = l.MainUIScaler->Size();
        const eng::Rect box = panel->Get<eng::RectTransform>()->LocalRect();
        EXPECT_GE(box.x, 0);
        EXPECT_LE(box.x + box.w, canvas.x);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.h, canvas.y);
        // First used as the write position while the eleven rects are read again, then set back to
        // 0 as the index of the part being checked.
        std::size_t i = 0;
        for (const Named& n : texts) rects[i++] = n.field->Object().Get<eng::RectTransform>()->LocalRect();
        rects[i++] = l.PerfectLandingGameObject->Get<eng::RectTransform>()->LocalRect();
        rects[i++] = l.collectButton->Object().Get<eng::RectTransform>()->LocalRect();
        rects[i++] = l.landingTipText->Object().Get<eng::RectTransform>()->LocalRect();
        for (i = 0; i < rects.size(); ++i) {
            const eng::Rect& r = rects[i];
            EXPECT_TRUE(r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h) << i;
            // Starting at i + 1 compares each pair once and no part with itself, which makes 55
            // pairs for eleven parts.
            for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(r, rects[j])) << i << " " << j;
        }
    }
}

TEST(PayoutLanding, AngleWindowsDecideTheLandingFactor) {
    // The values sit on both sides of each window's edge. Upright holds from 358 over 0 to 2, with
    // 357.5 and 2.5 already outside. Upside down holds from 179 to 182, with 178.5 and 183
    // outside. The angle -179 is the same direction as 181 and must give the same verdict.
    struct Case {
        float angle;
        double factor;
        const char* label;
    } cases[] = {
        {0, 2, "Perfect Landing:"},      {2, 2, "Perfect Landing:"},      {2.5f, 1, "Crash Landing:"},
        {358, 2, "Perfect Landing:"},    {357.5f, 1, "Crash Landing:"},   {178.5f, 1, "Crash Landing:"},
        {179, 1.5, "Inverted Landing:"}, {180, 1.5, "Inverted Landing:"}, {181, 1.5, "Inverted Landing:"},
        {182, 1.5, "Inverted Landing:"}, {183, 1, "Crash Landing:"},      {-179, 1.5, "Inverted Landing:"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each angle, because the expected money and landing counts take a
        // record that starts at zero.
        Payout p;
        // One cash, one started 8 s and one started 1000 ft: the payout is the landing factor itself.
        p.Pay({c.angle, 1, 8, 1000});
        EXPECT_DOUBLE_EQ(GameManager::money, c.factor) << c.angle;
        EXPECT_EQ(p.LandingLabel(), c.label) << c.angle;
        // Only the upright landing counts as perfect. An inverted one pays x1.5 but still goes
        // into crashLandingsAllTime.
        const bool perfect = c.factor == 2;
        EXPECT_EQ(GameManager::perfectLandingsAllTime, perfect ? 1 : 0) << c.angle;
        EXPECT_EQ(GameManager::crashLandingsAllTime, perfect ? 0 : 1) << c.angle;
    }
}

TEST(PayoutCountUp, WorkedRoundPaysAtOnceAndCountsUpFigureByFigure) {
    Payout p;
    Launch& l = p.h.launch();
    // The record starts above zero to show that the payout adds and does not overwrite: 5 + 180 =
    // 185 of money, 100 + 180 = 280 of total cash, and 30 + 20 = 50 seconds of flight.
    GameManager::money = 5;
    GameManager::totalCashAllDays = 100;
    GameManager::totalFlightTime = 30;
    p.Pay({0, 10, 20, 2500});

    // Paid before any figure has counted, and saved with the landing: a crash in the shop loses
    // nothing of the flight.
    EXPECT_DOUBLE_EQ(GameManager::money, 185);
    EXPECT_EQ(p.h.store().GetString("Money", ""), "185");
    EXPECT_EQ(p.h.store().GetString("PerfectLandingsAllTime", ""), "1");
    EXPECT_EQ(p.h.store().GetString("TotalFlightTime", ""), "50");
    EXPECT_DOUBLE_EQ(GameManager::totalCashAllDays, 280);
    EXPECT_DOUBLE_EQ(GameManager::totalFlightTime, 50);
    EXPECT_TRUE(l.collectingDisplay->ActiveSelf());
    EXPECT_EQ(l.heightReachedText->text, "2500.00 ft");
    EXPECT_EQ(l.timeText->text, "0:00:20");
    EXPECT_EQ(l.dayText->text, "Current Day 1");

    // Sample every figure each frame; frame 0 is the one the payout started in.
    std::vector<eng::Text*> figures = {l.MoneyCollectedText, l.HightMultiplierText, l.TimeMultiplierText,
                                       l.LandingTotalText, l.MoneyTotalText};
    // The first index is the figure and the second the frame. Sampling once before any frame has
    // run makes index 0 the state right after the payout, so positions match frame numbers from
    // then on.
    std::vector<std::vector<std::string>> seen(figures.size());
    auto sample = [&] {
        for (std::size_t i = 0; i < figures.size(); ++i) seen[i].push_back(figures[i]->text);
    };
    sample();
    // Runs ten frames past the 150 of the count-up, so that the final values are also seen to stay
    // put.
    for (int f = 1; f <= 5 * kFigureFrames + 10; ++f) {
        p.h.Frames(1);
        sample();
        // Frame 149 is the last one of the last step and frame 150 the first one after it.
        // Checking countDownTime on both pins the end of the count-up to a single frame.
        if (f == 5 * kFigureFrames - 1) {
            EXPECT_GT(l.countDownTime, 0.0f) << "still counting the last step";
        }
        if (f == 5 * kFigureFrames) {
            EXPECT_LT(l.countDownTime, 0.0f) << "the clock is left run out";
        }
    }

    // One row for each entry of figures, in the same order, and one column for each step. Each
    // step adds a fifth of the final value: 10 / 5 = 2, 3 / 5 = 0.6, 2 / 5 = 0.4 and 180 / 5 = 36.
    const std::vector<std::vector<std::string>> steps = {
        {"$2.00", "$4.00", "$6.00", "$8.00", "$10.00"},
        // Whole factors count up in clean fifths.
        {"x0.6", "x1.2", "x1.8", "x2.4", "x3"},
        {"x0.6", "x1.2", "x1.8", "x2.4", "x3"},
        {"x0.4", "x0.8", "x1.2", "x1.6", "x2"},
        {"$36.00", "$72.00", "$108.00", "$144.00", "$180.00"},
    };
    const std::vector<std::string> reset = {"$0.00", "x0.00", "x0.00", "x0.00", "$0.00"};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Figure i starts once the ones before it are done, so the time figure, index 2, keeps its
        // reset text for frames 0 to 59 and shows its first step on frame 60. The cash figure has
        // no wait: it shows $2.00 in the very frame of the payout.
        const int start = static_cast<int>(i) * kFigureFrames;
        for (int f = 0; f < start; ++f) ASSERT_EQ(seen[i][f], reset[i]) << "figure " << i << " frame " << f;
        // Step s of a figure fills six frames. For the height factor, step 2 covers frames 30 + 12
        // = 42 to 47, and each of them must read x1.8.
        for (int s = 0; s < 5; ++s)
            for (int k = 0; k < kStepFrames; ++k)
                ASSERT_EQ(seen[i][start + s * kStepFrames + k], steps[i][s])
                    << "figure " << i << " frame " << start + s * kStepFrames + k;
        for (std::size_t f = start + kFigureFrames; f < seen[i].size(); ++f) ASSERT_EQ(seen[i][f], steps[i][4]);
    }
    EXPECT_DOUBLE_EQ(GameManager::money, 185);  // the count-up pays nothing more
}

TEST(PayoutCountUp, KeepsCountingIntoAPanelLeftEarly) {
    Payout p;
    Launch& l = p.h.launch();
    p.Pay({0, 10, 20, 2500});
    // After 60 frames the cash and height figures are done and three are still to come. The
    // remaining 90 frames run with the panel hidden, so the count-up may not depend on the panel
    // being active.
    p.h.Frames(60);
    l.collectingDisplay->SetActive(false);
    p.h.Frames(5 * kFigureFrames - 60);
    EXPECT_EQ(l.MoneyTotalText->text, "$180.00");
    EXPECT_FALSE(l.collectingDisplay->ActiveSelf());
}

TEST(PayoutFactors, StartedEightSecondsAndStartedThousandFeet) {
    const char* const kOne = "x1";
    const char* const kTwo = "x2";
    // Both factors round up to the next started unit. Exactly 8 s or 1000 ft is still x1, 8.01 s
    // or 1000.5 ft is already x2, and half a second counts as one unit. A height of zero has
    // started nothing, so x0 wipes out the payout even with x3 for the time.
    struct Case {
        float time, height;
        const char* timeFigure;
        const char* heightFigure;
        double total;  // one cash, perfect landing
        const char* heightText;
    } cases[] = {
        {8.0f, 1000, kOne, kOne, 2, "1000.00 ft"},
        {8.01f, 1000, kTwo, kOne, 4, "1000.00 ft"},
        {8.0f, 1000.5f, kOne, kTwo, 4, "1000.50 ft"},
        {0.5f, 0.25f, kOne, kOne, 2, ".25 ft"},
        {20, 0, "x3", "x0", 0, ".00 ft"},
    };
    for (const Case& c : cases) {
        Payout p;
        Launch& l = p.h.launch();
        p.Pay({0, 1, c.time, c.height});
        EXPECT_DOUBLE_EQ(GameManager::money, c.total) << c.time << " " << c.height;
        EXPECT_EQ(l.heightReachedText->text, c.heightText);
        // The factors reach their final text only when their turn in the count-up is over, so the
        // whole 150 frames must pass before they are read.
        p.h.Frames(5 * kFigureFrames);
        EXPECT_EQ(l.TimeMultiplierText->text, c.timeFigure) << c.time;
        EXPECT_EQ(l.HightMultiplierText->text, c.heightFigure) << c.height;
        // A counted total of zero reads "$.00", without the leading zero that the reset text
        // "$0.00" has. The cast to int loses nothing, as the other totals here are 2 and 4.
        EXPECT_EQ(l.MoneyTotalText->text, c.total == 0 ? "$.00" : "$" + std::to_string(int(c.total)) + ".00");
    }
}

TEST(PayoutRecord, ARoundWithoutPickupsPaysNothingButCountsTheLanding) {
    Payout p;
    GameManager::money = 42;
    // No cash makes the product zero whatever the factors are, so money stays at 42. Flight time
    // and the landing itself are recorded all the same, and the landing factor still counts up to
    // x1.5.
    p.Pay({180, 0, 30, 5000});
    EXPECT_DOUBLE_EQ(GameManager::money, 42);
    EXPECT_DOUBLE_EQ(GameManager::totalCashAllDays, 0);
    EXPECT_DOUBLE_EQ(GameManager::totalFlightTime, 30);
    EXPECT_EQ(GameManager::crashLandingsAllTime, 1);
    EXPECT_EQ(p.LandingLabel(), "Inverted Landing:");
    p.h.Frames(5 * kFigureFrames);
    EXPECT_EQ(p.h.launch().MoneyTotalText->text, "$.00");
    EXPECT_EQ(p.h.launch().LandingTotalText->text, "x1.5");
}

TEST(PayoutRecord, LandingCountersReachTheirAchievementsAtTwenty) {
    // Only the counter that this landing raises is tested against twenty. With 19 perfect and 18
    // crash landings, a crash makes 19 and 19 and reports nothing. With 40 crash landings behind
    // it, a perfect landing that makes 19 reports nothing either.
    struct Case {
        float angle;
        double perfectBefore, crashBefore;
        const char* reached;  // nullptr: nothing reached
    } cases[] = {
        {180, 0, 19, "AnyLanding"},    {90, 0, 19, "AnyLanding"}, {180, 19, 18, nullptr},
        {0, 19, 19, "PerfectLanding"}, {0, 18, 40, nullptr},
    };
    for (const Case& c : cases) {
        Payout p;
        GameManager::perfectLandingsAllTime = c.perfectBefore;
        GameManager::crashLandingsAllTime = c.crashBefore;
        p.Pay({c.angle, 10, 20, 2500});
        const bool perfect = c.angle == 0;
        EXPECT_EQ(GameManager::perfectLandingsAllTime, c.perfectBefore + (perfect ? 1 : 0)) << c.angle;
        EXPECT_EQ(GameManager::crashLandingsAllTime, c.crashBefore + (perfect ? 0 : 1)) << c.angle;
        const auto reports = GameHarness::Reports();
        const auto count = [&](const std::string& key) { return std::count(reports.begin(), reports.end(), key); };
        // Both keys are counted and their sum checked, so a report of the wrong achievement fails
        // just as a missing or a doubled one does.
        const int any = static_cast<int>(count("AnyLanding"));
        const int best = static_cast<int>(count("PerfectLanding"));
        if (!c.reached) {
            EXPECT_EQ(any + best, 0) << c.angle;
        } else {
            EXPECT_EQ(any + best, 1) << c.angle;
            EXPECT_EQ(count(c.reached), 1) << c.angle;
        }
    }
}

TEST(PayoutLandingTip, TellsHowTheFactorIsEarnedTheFirstThreeTimesThenEveryFifth) {
    // One scene serves for all the landings, because the tip depends on the crash count that
    // builds up from one to the next.
    Payout p;
    Launch& l = p.h.launch();
    ASSERT_NE(l.landingTipText, nullptr);
    std::string shownAt;
    for (int landing = 1; landing <= 15; ++landing) {
        // Crashes, and every third one upside down: both missed the perfect factor.
        p.Pay({landing % 3 == 0 ? 180.0f : 90.0f});
        if (l.landingTipText->Object().ActiveSelf()) {
            EXPECT_EQ(l.landingTipText->text, "Land upright for x2, upside down for x1.5");
            shownAt += std::to_string(landing) + " ";
        }
    }
    EXPECT_EQ(shownAt, "1 2 3 5 10 15 ");
    // The crash count stays at 15, a multiple of five at which the tip was just shown, so it is
    // the upright angle alone that hides it here.
    p.Pay({0});
    EXPECT_FALSE(l.landingTipText->Object().ActiveSelf()) << "a perfect landing needs no tip";
    // Sets the counter instead of flying more rounds. The next crash makes it 20, a multiple of
    // five, which shows that the tip follows the record and not the number of payouts in this
    // scene.
    GameManager::crashLandingsAllTime = 19;
    p.Pay({90});
    EXPECT_TRUE(l.landingTipText->Object().ActiveSelf()) << "the twentieth";
}

TEST(PayoutRecord, DayTimeAndTimeInAirScore) {
    // Parts of a second are cut off, not rounded: 59.5 gives 59 in both the text and the score,
    // and 0.99 gives 0. The last case carries into hours: 3725 = 3600 + 2 * 60 + 5, shown as
    // 1:02:05.
    struct Case {
        double days;
        float time;
        const char* dayText;
        const char* timeText;
        const char* score;
    } cases[] = {
        {1234, 59.5f, "Current Day 1,234", "0:00:59", "MaxTimeInAir 59"},
        {7, 0.99f, "Current Day 7", "0:00:00", "MaxTimeInAir 0"},
        {1, 3725, "Current Day 1", "1:02:05", "MaxTimeInAir 3725"},
    };
    for (const Case& c : cases) {
        Payout p;
        GameManager::days = c.days;
        p.Pay({0, 10, c.time, 2500});
        EXPECT_EQ(p.h.launch().dayText->text, c.dayText);
        EXPECT_EQ(p.h.launch().timeText->text, c.timeText);
        const auto reports = GameHarness::Reports();
        EXPECT_EQ(std::count(reports.begin(), reports.end(), c.score), 1) << c.time;
    }
}

TEST(PayoutRecord, WorksWithoutAnyPanelParts) {
    GameHarness h;
    h.Build();
    h.Frames(1);
    Launch& l = h.launch();
    // The loop goes over the addresses of the fields, since a plain copy of each pointer would
    // leave the launch's own fields set.
    for (eng::Text** t : {&l.MoneyCollectedText, &l.HightMultiplierText, &l.TimeMultiplierText, &l.MoneyTotalText,
                          &l.LandingTotalText, &l.heightReachedText, &l.dayText, &l.timeText})
        *t = nullptr;
    l.collectingDisplay = nullptr;
    l.PerfectLandingGameObject = nullptr;
    l.currentTime = 20;
    l.maxHeightReached = 2500;
    GameManager::moneyCollectedThisRound = 10;
    l.CollectingPanelDisplayResult();
    // One frame more than the count-up needs, so that each step, including its end, runs without
    // the texts. The 61 frames below do the same for the summary's one-second wait.
    h.Frames(5 * kFigureFrames + 1);
    l.StartRoutine(l.ShowLandingSummary());
    h.Frames(61);
    // The money is the usual 10 * 3 * 3 * 2 with the mouse still upright: the payout does not
    // depend on there being a report to show it.
    EXPECT_DOUBLE_EQ(GameManager::money, 180);
}

TEST(PayoutSummary, AfterASecondHidesTheVerdictAndShowsTheReport) {
    Payout p;
    Launch& l = p.h.launch();
    // Paying has already opened the report. It is hidden again so that its return can only come
    // from ShowLandingSummary, which swaps the two objects on the 60th frame and not on the 59th.
    l.collectingDisplay->SetActive(false);
    ASSERT_TRUE(l.PerfectLandingGameObject->ActiveSelf());
    l.StartRoutine(l.ShowLandingSummary());
    p.h.Frames(59);
    EXPECT_TRUE(l.PerfectLandingGameObject->ActiveSelf());
    EXPECT_FALSE(l.collectingDisplay->ActiveSelf());
    p.h.Frames(1);
    EXPECT_FALSE(l.PerfectLandingGameObject->ActiveSelf());
    EXPECT_TRUE(l.collectingDisplay->ActiveSelf());
}

}  // namespace
