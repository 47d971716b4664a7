// The local game-services back end: sign-in, completions in a later pump, what it keeps for each
// achievement and leaderboard, its file across restarts, and the batched writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/services/LocalGameServices.h"

namespace {
namespace fs = std::filesystem;

eng::ServicesConsole SmallConsole() {
    eng::ServicesConsole c;
    c.achievements = {{"ACH_ONE", "One", "The first"}, {"ACH_TWO", "Two", "The second"}};
    c.leaderboards = {{"BOARD_HIGH", "High", eng::ScoreOrder::HigherIsBetter, eng::ScoreFormat::Count},
                      {"BOARD_LOW", "Low", eng::ScoreOrder::LowerIsBetter, eng::ScoreFormat::Count}};
    return c;
}

// Records each completion's flag in the order they arrive.
struct Answers {
    std::vector<bool> got;
    eng::ServicesCompletion Handler() {
        return eng::MakeCompletion([this](bool ok) { got.push_back(ok); });
    }
};

void SignIn(eng::LocalGameServices& s, Answers& a) {
    s.Initialize({});
    s.Activate();
    s.Authenticate(a.Handler());
    s.Pump();
}

class LocalServices : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        dir = fs::temp_directory_path() / ("tobin-services-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string File() const { return (dir / "services.db").string(); }
    fs::path dir;
};

TEST_F(LocalServices, CompletionsArriveAtALaterPumpNeverInsideTheCall) {
    eng::LocalGameServices s(SmallConsole(), "");
    Answers a;
    s.Initialize({});
    s.Activate();
    s.Authenticate(a.Handler());
    EXPECT_TRUE(a.got.empty());
    EXPECT_FALSE(s.IsSignedIn());
    s.Pump();
    EXPECT_EQ(a.got, std::vector<bool>{true});
    EXPECT_TRUE(s.IsSignedIn());

    // A completion that reports again: that report's answer waits for the pump after.
    Answers inner;
    s.ReportProgress("ACH_ONE", 100, eng::MakeCompletion([&](bool ok) {
                         a.got.push_back(ok);
                         s.ReportScore(7, "BOARD_HIGH", inner.Handler());
                     }));
    EXPECT_EQ(a.got.size(), 1u);
    s.Pump();
    EXPECT_EQ(a.got, (std::vector<bool>{true, true}));
    EXPECT_TRUE(inner.got.empty());
    s.Pump();
    EXPECT_EQ(inner.got, std::vector<bool>{true});
}

TEST_F(LocalServices, ReportsFailWhileSignedOutAndForUnknownIdentifiers) {
    {
        eng::LocalGameServices s(SmallConsole(), "", /*refuseSignIn=*/true);
        Answers a;
        s.ReportProgress("ACH_ONE", 100, a.Handler());  // before any sign-in
        SignIn(s, a);
        EXPECT_FALSE(s.IsSignedIn());
        s.ReportProgress("ACH_ONE", 100, a.Handler());
        s.ReportScore(5, "BOARD_HIGH", a.Handler());
        s.Pump();
        EXPECT_EQ(a.got, (std::vector<bool>{false, false, false, false}));
        EXPECT_FALSE(s.Achievements()[0].unlocked);
        EXPECT_FALSE(s.Leaderboards()[0].hasBest);
    }
    {
        eng::LocalGameServices s(SmallConsole(), "");
        Answers a;
        SignIn(s, a);
        s.ReportProgress("", 100, a.Handler());
        s.ReportProgress("ach_one", 100, a.Handler());
        s.ReportScore(5, "", a.Handler());
        s.ReportProgress("ACH_TWO", 100, a.Handler());
        s.Pump();
        EXPECT_EQ(a.got, (std::vector<bool>{true, false, false, false, true}));
    }
}

TEST_F(LocalServices, AFileThatIsNotOursLeavesThePlayerSignedOutAndIsNotTouched) {
    fs::create_directories(dir);
    const std::string junk = "this is no database, but somebody's notes\n";
    std::ofstream(File(), std::ios::binary) << junk;
    {
        eng::LocalGameServices s(SmallConsole(), File());
        Answers a;
        SignIn(s, a);
        EXPECT_EQ(a.got, std::vector<bool>{false});
        s.ReportScore(1, "BOARD_HIGH", a.Handler());
        s.Pump();
        EXPECT_EQ(a.got, (std::vector<bool>{false, false}));
    }
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(LocalServices, EachBoardKeepsItsBestByItsOrderAndTheLastTwentyScores) {
    eng::LocalGameServices s(SmallConsole(), "");
    Answers a;
    SignIn(s, a);
    for (long long v : {5, 9, 3, 9, -2, 4}) {
        s.ReportScore(v, "BOARD_HIGH", a.Handler());
        s.ReportScore(v, "BOARD_LOW", a.Handler());
    }
    auto boards = s.Leaderboards();
    EXPECT_EQ(boards[0].best, 9);
    EXPECT_EQ(boards[1].best, -2);
    std::vector<long long> recent;
    for (auto& r : boards[0].recent) recent.push_back(r.score);
    EXPECT_EQ(recent, (std::vector<long long>{4, -2, 9, 3, 9, 5})) << "newest first";

    for (int i = 0; i < 30; ++i) s.ReportScore(100 + i, "BOARD_LOW", a.Handler());
    boards = s.Leaderboards();
    ASSERT_EQ(boards[1].recent.size(), eng::kRecentScores);
    EXPECT_EQ(boards[1].recent.front().score, 129);
    EXPECT_EQ(boards[1].recent.back().score, 110);
    EXPECT_EQ(boards[1].best, -2) << "a best outlives the recent list";
}

TEST_F(LocalServices, EverythingSurvivesARestartAndTheFirstUnlockTimeIsKept) {
    std::int64_t now = 1000;
    {
        eng::LocalGameServices s(SmallConsole(), File());
        s.SetClock([&] { return now; });
        Answers a;
        SignIn(s, a);
        s.ReportProgress("ACH_TWO", 100, a.Handler());
        now = 2000;
        s.ReportProgress("ACH_TWO", 100, a.Handler());
        for (long long v : {30, 10, 20}) s.ReportScore(v, "BOARD_LOW", a.Handler());
    }  // the writer finishes on the way out
    eng::LocalGameServices s(SmallConsole(), File());
    now = 3000;
    s.SetClock([&] { return now; });
    Answers a;
    SignIn(s, a);
    ASSERT_TRUE(s.IsSignedIn());
    s.ReportProgress("ACH_TWO", 100, a.Handler());
    auto ach = s.Achievements();
    EXPECT_FALSE(ach[0].unlocked);
    EXPECT_TRUE(ach[1].unlocked);
    EXPECT_EQ(ach[1].firstUnlock, 1000);
    auto low = s.Leaderboards()[1];
    EXPECT_EQ(low.best, 10);
    ASSERT_EQ(low.recent.size(), 3u);
    EXPECT_EQ(low.recent[0].score, 20);
    EXPECT_EQ(low.recent[2].score, 30);
    EXPECT_EQ(low.recent[0].time, 2000);
}

// A report only changes the copy in memory and queues its record; the writer commits what has
// queued up at most once a second. So however many reports a flight makes, the commits are bounded
// by the time it took, never by the reports.
TEST_F(LocalServices, ReportsAreAQueuePushAndTheFileIsWrittenInBatches) {
    eng::LocalGameServices s(SmallConsole(), File());
    Answers a;
    SignIn(s, a);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < 600; ++i) {
        s.ReportProgress("ACH_ONE", 100, a.Handler());  // an unlock every frame of a long flight
        s.ReportScore(i, "BOARD_HIGH", a.Handler());
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    s.Flush();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // One commit at once, one more each second after it, and the flush's.
    const int bound = 2 + static_cast<int>(seconds);
    EXPECT_LE(s.CommittedWrites(), bound) << "1200 reports in " << seconds << " s";
    EXPECT_GE(s.CommittedWrites(), 1);
#ifdef NDEBUG
    // An optimised build: a queue push costs next to nothing, so 1200 stay far inside one frame.
    // (Under the sanitizers the same loop is many times slower with nothing wrong.)
    EXPECT_LT(ms, 100) << "1200 reports took " << ms << " ms";
#else
    (void)ms;
#endif
    const int commits = s.CommittedWrites();
    for (int i = 0; i < 600; ++i) s.ReportProgress("ACH_ONE", 100, a.Handler());
    s.Flush();
    EXPECT_EQ(s.CommittedWrites(), commits) << "a repeated unlock writes nothing";
    s.Pump();
    EXPECT_EQ(a.got.size(), 1u + 1200 + 600);
}

}  // namespace
