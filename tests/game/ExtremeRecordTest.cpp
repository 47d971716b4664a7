// Saves holding figures no game reaches (a hand-edited or damaged save, or a script's `set`): the
// game loads each extreme in each numeric field and plays a day on it: the flight with both
// powers, the landing and its report, a purchase, the next day's launch, Mars and its scores and
// the end of the game. Every conversion of a record figure must be defined for any double; the
// sanitizers' build (the undefined-behaviour sanitizer with float-to-integer checks) runs this too.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "platform/core/Format.h"
#include "support/Harness.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kExtremes[] = {1e308, -1e308, std::numeric_limits<double>::quiet_NaN(), 2147483648.5, kInf, -kInf};

template <class F>
void FramesUntil(GameHarness& h, F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) h.Frames(1);
}

// How far a day got.
struct Day {
    bool landed = false, shopped = false, nextDay = false, won = false;
};

// From the menu's Continue to the summary of a won game, through the real input where a player
// would act; where the extreme keeps the mouse from coming down (or going up) on its own, it is put
// where the day goes on.
Day PlayADay(GameHarness& h) {
    Day day;
    Launch& l = h.launch();
    h.Frames(2);
    h.Tap("btnContinueGame");
    const eng::Vec2 pull = l.hook->Position() + eng::Vec2{-6, -38};
    h.DragAndRelease(pull, 20);
    h.input().KeyDown(eng::Key::Right);
    h.Frames(30);
    h.input().KeyUp(eng::Key::Right);
    h.Key(eng::Key::Down);
    h.Frames(10);
    h.Key(eng::Key::Up);
    h.Frames(60);
    if (!l.collecting) {
        l.rb->SetPosition({l.rb->Position().x, 3.6f});
        l.rb->SetVelocity({0, 0});
    }
    FramesUntil(
        h, [&] { return l.collecting; }, 60 * 30);
    day.landed = l.collecting;
    h.Frames(5 * 60);  // the report counts up
    h.Tap("collectButton");
    day.shopped = l.UpgradeCam->ActiveSelf();
    h.Frames(70);
    h.Tap("BandItem");
    h.Tap("LaunchButton");
    day.nextDay = l.MainCam->ActiveSelf() && l.notLaunched;
    h.Frames(2);
    h.DragAndRelease(pull, 20);
    const eng::Vec3 mars = h.scene().FindAnyByName("Mars")->transform().Position();
    l.rb->SetPosition({mars.x, mars.y - 930});
    l.rb->SetVelocity({0, 600});
    h.Frames(26 * 60);  // Mars, the wipe, the ending story and the summary
    day.won = l.GameCompleteCamera->ActiveSelf() && l.gameCompleteSummary->ActiveSelf();
    return day;
}

void ExpectWholeDay(const Day& day) {
    EXPECT_TRUE(day.landed);
    EXPECT_TRUE(day.shopped);
    EXPECT_TRUE(day.nextDay);
    EXPECT_TRUE(day.won);
}

// By the field's store key.
class ExtremeRecord : public ::testing::TestWithParam<std::string> {};

TEST_P(ExtremeRecord, LoadsAndPlaysADayOnEveryExtreme) {
    const std::string& key = GetParam();
    for (double value : kExtremes) {
        SCOPED_TRACE(key + " = " + eng::fmt::RoundTrip(value));
        GameHarness h;
        h.store().SetString("GameStarted", "True");
        h.store().SetString(key, eng::fmt::RoundTrip(value));
        h.Build(GameHarness::View::Menu);
        ExpectWholeDay(PlayADay(h));
    }
}

std::vector<std::string> NumericFields() {
    std::vector<std::string> out;
    for (const RecordField& f : SavedRecordFields())
        if (f.number) out.emplace_back(f.key);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryNumericField, ExtremeRecord, ::testing::ValuesIn(NumericFields()),
                         [](const auto& p) { return p.param; });

// Every field at once at each extreme, so that no figure's conversion waits behind another's.
TEST(ExtremeRecords, AllFieldsAtOnce) {
    for (double value : kExtremes) {
        SCOPED_TRACE(eng::fmt::RoundTrip(value));
        GameHarness h;
        h.store().SetString("GameStarted", "True");
        for (const RecordField& f : SavedRecordFields())
            if (f.number) h.store().SetString(std::string(f.key), eng::fmt::RoundTrip(value));
        h.Build(GameHarness::View::Menu);
        ExpectWholeDay(PlayADay(h));
    }
}

}  // namespace
