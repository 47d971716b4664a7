// The record's way to and from the store: the text conversions, load, save and the pause hook.
#include <gtest/gtest.h>

#include <cmath>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "support/Harness.h"

namespace {

// The fixture gives each test a store of its own: an in-memory one is built and handed to Prefs as
// the store to use. The saved record lives in static fields of GameManager, which outlive a test,
// so SetUp also puts them back to their initial values. TearDown takes the store away from Prefs
// first, because store_ is destroyed with the fixture and Prefs holds just the raw pointer.
class SaveStore : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        store_ = eng::KeyValueStore::InMemory();
        eng::Prefs::Use(store_.get());
        GameManager::ResetToInitial();
    }
    void TearDown() override { eng::Prefs::Use(nullptr); }
    eng::KeyValueStore& store() { return *store_; }
    Launch launch;  // its save operations use no scene objects

private:
    std::unique_ptr<eng::KeyValueStore> store_;
};

// The fallback counts when the key is absent. Once a text is stored it decides by itself, so "",
// "yes" and "1" read as false even with a fallback of true.
TEST_F(SaveStore, GetBoolReadsAnyCaseOfTrueAndEmptyAsFalse) {
    struct Case {
        const char* stored;  // nullptr: key absent
        bool fallback;
        bool expected;
    } cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"True", false, true},
        {"TRUE", false, true}, {"tRuE", false, true},   {"False", true, false},
        {"", true, false},     {"yes", true, false},    {"1", true, false},
    };
    for (const Case& c : cases) {
        // The key is removed first, or the absent cases would read the text of an earlier case.
        store().DeleteKey("K");
        if (c.stored) store().SetString("K", c.stored);
        EXPECT_EQ(Launch::GetBool("K", c.fallback), c.expected)
            << "stored " << (c.stored ? c.stored : "(absent)") << " fallback " << c.fallback;
    }
    Launch::SetBool("K", true);
    EXPECT_EQ(store().GetString("K", ""), "True");
    Launch::SetBool("K", false);
    EXPECT_EQ(store().GetString("K", ""), "False");
}

TEST_F(SaveStore, DoublesRoundTripExactlyInTheirStoredForm) {
    // The power is computed in float and then widened, as 1.15f has no exact value: 100 times it
    // gives 114.99999761581421, not 115. Such a price needs all 17 digits to come back as the same
    // double.
    const double price = 100.0 * static_cast<double>(std::pow(1.15f, 1.0f));
    // The texts are compared letter for letter. A third is stored with 17 digits though 16 would
    // read back the same, and exponents have a capital E, a sign and at least two digits.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {2.5, "2.5"},
        {price, "114.99999761581421"},
        {0.1, "0.1"},
        {1.0 / 3, "0.33333333333333331"},
        {1e15, "1E+15"},
        {-7.25, "-7.25"},
        {0.00001, "1E-05"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},  // read back as written, not as damage
    };
    for (const Case& c : cases) {
        Launch::SetDouble("D", c.value);
        EXPECT_EQ(store().GetString("D", ""), c.text);
        // The fallback 99 is none of the values in the table, so a read that failed and fell back
        // would show.
        EXPECT_EQ(Launch::GetDouble("D", 99), c.value) << c.text;
        EXPECT_EQ(Launch::DoubleToString(c.value), c.text);
        EXPECT_EQ(Launch::StringToDouble(c.text), c.value);
    }
    EXPECT_EQ(Launch::StringToDouble(""), 0);
    // NaN is tested apart from the table because it is unequal to itself, and EXPECT_EQ would fail
    // even on a correct round trip.
    Launch::SetDouble("D", NAN);
    EXPECT_EQ(store().GetString("D", ""), "NaN");
    EXPECT_TRUE(std::isnan(Launch::GetDouble("D", 99)));
}

// Three kinds of bad input give different results: an absent key gives the default 1, an empty
// text gives 0, and a text that is no number gives the default and a log line.
TEST_F(SaveStore, AbsentEmptyAndDamagedNumbers) {
    EXPECT_EQ(Launch::GetDouble("Days", 1), 1);  // absent: the default
    store().SetString("Days", "");
    EXPECT_EQ(Launch::GetDouble("Days", 1), 0);  // empty text: 0, not the default
    // "inf" and "nan" count as damage because the stored spellings are "Infinity" and "NaN". A
    // decimal comma, a leading space and trailing letters are refused too, rather than read in
    // part.
    for (const char* damaged : {"1,5", " 2", "inf", "nan", "12abc", "--1"}) {
        store().SetString("Days", damaged);
        EXPECT_EQ(Launch::GetDouble("Days", 1), 1) << damaged;
    }
    EXPECT_NE(eng::Log::Recent().back().find("Days"), std::string::npos);
}

TEST_F(SaveStore, FreshStoreLoadsTheInitialRecord) {
    // These fields are moved off their initial values first, so the checks below pass only if the
    // load writes the defaults over them.
    GameManager::money = 55;
    GameManager::days = 9;
    GameManager::firstGame = false;
    GameManager::sound = false;
    launch.loadGame(false);
    EXPECT_EQ(GameManager::money, 0);
    EXPECT_EQ(GameManager::days, 1);
    EXPECT_EQ(GameManager::bandLevel, 1);
    EXPECT_EQ(GameManager::heightMultiplier, 1);
    EXPECT_EQ(GameManager::leftRocketPackReduction, 1);
    EXPECT_EQ(GameManager::rightRocketPackReduction, 1);
    EXPECT_EQ(GameManager::googles, 0);
    EXPECT_TRUE(GameManager::firstGame);
    EXPECT_TRUE(GameManager::firstEBoost);
    EXPECT_TRUE(GameManager::firstGlider);
    EXPECT_TRUE(GameManager::firstLowFuel);
    EXPECT_TRUE(GameManager::sound);
    EXPECT_FALSE(GameManager::gameStarted);
}

TEST_F(SaveStore, SaveWritesAll32KeysAndLoadRestoresEveryField) {
    // Give every saved field a distinct value, save, scramble, load.
    double n = 1.5;
    // A field has either a number or a flag, and a null number marks a flag. Numbers run 2.75, 4,
    // 5.25 and so on, so two swapped keys would show. Flags take the opposite of their absent
    // value, so a flag that was not loaded would show.
    for (const RecordField& f : SavedRecordFields()) {
        if (f.number)
            *f.number = (n += 1.25);
        else
            *f.flag = !f.absentFlag;
    }
    GameManager::money = 100.0 * static_cast<double>(std::pow(1.15f, 2.0f));
    launch.saveGame();
    // The exact count catches a key too many, and the loop after it a key that is missing.
    EXPECT_EQ(store().All().size(), 32u);
    for (const RecordField& f : SavedRecordFields()) EXPECT_TRUE(store().HasKey(std::string(f.key))) << f.key;
    EXPECT_EQ(store().GetString("GameStarted", ""), "True");
    EXPECT_EQ(store().GetString("Money", ""), "132.24999904632568");

    // The expected values are copied after money was changed above, so they are what was saved.
    std::vector<double> numbers;
    std::vector<bool> flags;
    for (const RecordField& f : SavedRecordFields()) {
        if (f.number)
            numbers.push_back(*f.number);
        else
            flags.push_back(*f.flag);
    }
    // The reset makes the load do the work: without it the fields would still hold the saved
    // values.
    GameManager::ResetToInitial();
    GameManager::moneyCollectedThisRound = 4;
    launch.loadGame(false);
    // Numbers and flags were split into two lists in table order, so each list needs its own index
    // as the table is walked again.
    std::size_t ni = 0, fi = 0;
    for (const RecordField& f : SavedRecordFields()) {
        if (f.number)
            EXPECT_EQ(*f.number, numbers[ni++]) << f.field;
        else
            EXPECT_EQ(*f.flag, flags[fi++]) << f.field;
    }
    EXPECT_EQ(GameManager::moneyCollectedThisRound, 4);  // not saved, not loaded
}

// The argument is true on the way out and false on the way back. The first call must leave the
// store without a Money key.
TEST_F(SaveStore, GoingToTheBackgroundSavesAndComingBackDoesNot) {
    GameManager::money = 12.5;
    launch.AppPaused(false);
    EXPECT_FALSE(store().HasKey("Money"));
    launch.AppPaused(true);
    EXPECT_EQ(store().GetString("Money", ""), "12.5");
}

// A store edited or damaged on disk: each number outside what a game can reach loads as its initial
// value, with a log line naming it; every value a game does reach loads as it is.
TEST(SaveStoreRange, StoredNumbersOutsideWhatAGameReachesFallBackToTheirInitialValue) {
    double packAtTop = 1;  // five levels of a rocket pack, taken off one at a time as the shop does
    // The result is about 0.6 and carries the rounding of five subtractions, so it need not be the
    // same double as the literal 0.6. The range check has to let it through.
    for (int level = 0; level < 5; ++level) packAtTop -= 0.08;
    // Several cases sit on both sides of a limit: a FuelPack of 100000 is kept and 100001 is not,
    // a BandLevel of 10 is kept and 11 is not. Days and BandLevel must also be whole, so 2.5 loads
    // as 1.
    struct Case {
        const char* key;
        std::string stored;
        double loaded;
    } cases[] = {
        {"Money", "NaN", 0},
        {"Money", "Infinity", 0},
        {"Money", "1E+308", 0},
        {"Money", "-1E+308", 0},
        {"Money", "-0.01", 0},
        {"Money", "1234.5", 1234.5},
        {"Days", "-5", 1},
        {"Days", "2.5", 1},
        {"Days", "0", 1},
        {"Days", "", 1},
        {"Days", "1E+308", 1},
        {"Days", "12", 12},
        {"BandLevel", "0", 1},
        {"BandLevel", "2.5", 1},
        {"BandLevel", "11", 1},
        {"BandLevel", "10", 10},  // all nine levels of the band
        {"FuelPack", "100000", 100000},
        {"FuelPack", "100001", 0},
        {"MagnetLevel", "200", 200},
        {"MagnetLevel", "-40", 0},
        {"Googles", "NaN", 0},
        {"LeftRocketPackReduction", eng::fmt::RoundTrip(packAtTop), packAtTop},
        {"LeftRocketPackReduction", "0.5", 1},
        {"RightRocketPackReduction", "1.08", 1},
        {"TotalFlightTime", "-1", 0},
        {"TotalFlightTime", "3600.25", 3600.25},
        {"CoinsCollectedAllTime", "1E+16", 0},
        {"PerfectLandingsAllTime", "-Infinity", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as '" + c.stored + "'");
        GameHarness h;
        // The text goes into the store before Build, so that the game finds it when it loads.
        // Clearing the log next leaves just the lines of this start to search.
        h.store().SetString(c.key, c.stored);
        eng::Log::Clear();
        h.Build();
        h.Frames(1);
        const RecordField* field = nullptr;
        for (const RecordField& f : SavedRecordFields())
            if (f.key == c.key) field = &f;
        // A key that is not in the table stops the test here, before the null pointer is used.
        ASSERT_TRUE(field);
        EXPECT_EQ(*field->number, c.loaded);
        // A value was kept if its stored text is exactly what the loaded number would be written
        // as. "12" loads as 12 and matches, while an empty Days loads as 1, and "1" differs from
        // "", so a log line is expected.
        const bool kept = c.stored == eng::fmt::RoundTrip(c.loaded);
        bool logged = false;
        for (const std::string& line : eng::Log::Recent())
            logged = logged || line.find(std::string("stored ") + c.key + " ") != std::string::npos;
        EXPECT_EQ(logged, !kept);
    }
}

}  // namespace
