// The local game-services back end: sign-in, completions in a later pump, what it keeps for each
// achievement and leaderboard, its file across restarts, and the batched writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/ServicesDump.h"
#include "support/DiskFiles.h"

namespace {
namespace fs = std::filesystem;

// Runs the services object through its whole life: build it on a small console and a path, sign
// in, report, flush, pump, destroy. A report changes the copy in memory at once, its answer waits
// for a pump, and its record reaches the file through a writer that a flush or the destructor
// brings to an end. The tests read each of these three places separately, and a second object on
// the same path shows what the file kept. The last test covers the journal of reports, which is
// static and so must be cleared around its use.
eng::ServicesConsole SmallConsole() {
    eng::ServicesConsole c;
    // Tests pick entries by position in these lists: 0 is ACH_ONE or BOARD_HIGH, 1 is ACH_TWO or
    // BOARD_LOW. Reordering them changes what the assertions look at.
    c.achievements = {{"ACH_ONE", "One", "The first"}, {"ACH_TWO", "Two", "The second"}};
    c.leaderboards = {{"BOARD_HIGH", "High", eng::ScoreOrder::HigherIsBetter, eng::ScoreFormat::Count},
                      {"BOARD_LOW", "Low", eng::ScoreOrder::LowerIsBetter, eng::ScoreFormat::Count}};
    return c;
}

// Records each completion's flag in the order they arrive.
struct Answers {
    std::vector<bool> got;
    // The handler keeps a pointer to this object, so an Answers must stay where it is until the
    // last pump that may deliver to it.
    eng::ServicesCompletion Handler() {
        return eng::MakeCompletion([this](bool ok) { got.push_back(ok); });
    }
};

// The pump at the end delivers the sign-in's own answer, so `a.got` already holds one entry when
// this returns, and the expected lists in the tests begin with it.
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
        // Process id and test name together keep parallel runs apart, and clearing first covers a
        // reused id. The folder is not created here, so tests that use File() also rely on the
        // service making it.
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
    // This handler runs inside Pump and queues a new answer there. A pump that kept going until
    // its queue was empty would deliver that answer too, and `inner.got` would no longer be empty
    // after the first pump.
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
        // Reported even before Initialize, this still gets an answer, delivered by the pump inside
        // SignIn. The four failures are this report, the refused sign-in and the two reports after
        // it.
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
        // Differs from a known identifier only in case, so identifiers must match exactly.
        s.ReportProgress("ach_one", 100, a.Handler());
        s.ReportScore(5, "", a.Handler());
        // A good report after three bad ones shows that a failure does not hold up what follows.
        // The answers keep the order of the calls: sign-in true, three false, then true.
        s.ReportProgress("ACH_TWO", 100, a.Handler());
        s.Pump();
        EXPECT_EQ(a.got, (std::vector<bool>{true, false, false, false, true}));
    }
}

// A services file as the game leaves it: one unlock and one score.
void MakeGoodFile(const std::string& path) {
    // No flush is needed: the destructor finishes the writing, so both records are in the file
    // before a caller starts to alter it.
    eng::LocalGameServices s(SmallConsole(), path);
    Answers a;
    SignIn(s, a);
    s.ReportProgress("ACH_ONE", 100, a.Handler());
    s.ReportScore(5, "BOARD_HIGH", a.Handler());
}

// What may stand where services.db belongs, and what lies elsewhere for a link to point at.
struct BadServicesFile {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; all
    // they need comes in as arguments.
    void (*make)(const std::string& path, const fs::path& elsewhere);
};
const BadServicesFile kBadServicesFiles[] = {
    {"random bytes", [](const std::string& path,
                        const fs::path&) { disk::WriteBytes(path, "this is no database, but somebody's notes\n"); }},
    {"truncated",
     [](const std::string& path, const fs::path&) {
         MakeGoodFile(path);
         // With SQLite's default page of 4096 bytes this leaves the first page, header included,
         // whole and cuts the second after 904 bytes. The file still starts like a real database.
         disk::WriteBytes(path, disk::ReadBytes(path).substr(0, 5000));
     }},
    {"a folder",
     [](const std::string& path, const fs::path&) {
         fs::create_directories(path);
         // The file inside gives the folder contents to lose, so moving it aside must carry them
         // along.
         disk::WriteBytes(path + "/inside", "keep");
     }},
    // Reports would fail with "table achievements has no column named id" and never be kept.
    {"a table lacks a column",
     [](const std::string& path, const fs::path&) {
         disk::RawDb(path).Exec("CREATE TABLE achievements(first_unlock INTEGER NOT NULL)");
     }},
    // SQL the file brings must never run: a trigger that writes, and one that would take minutes.
    {"a trigger",
     [](const std::string& path, const fs::path&) {
         MakeGoodFile(path);
         // The good file comes first because the trigger names tables that must exist. If it ran,
         // the next score would also put a row called 'planted' among the best scores.
         disk::RawDb(path).Exec(
             "CREATE TRIGGER planted AFTER INSERT ON recent_scores BEGIN "
             "INSERT INTO best_scores VALUES('planted', 1, 1); END");
     }},
    {"a slow trigger",
     [](const std::string& path, const fs::path&) {
         MakeGoodFile(path);
         // The trigger joins the 20000 rows with themselves, so one inserted achievement would
         // count 400 million pairs.
         disk::RawDb(path).Exec(
             "CREATE TABLE filler(x); "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO filler SELECT i FROM n; "
             "CREATE TRIGGER slow AFTER INSERT ON achievements BEGIN "
             "SELECT count(*) FROM filler a, filler b; END");
     }},
    {"a dangling link",
     [](const std::string& path, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "nothing.db", path); }},
    {"a link to another services file",
     [](const std::string& path, const fs::path& elsewhere) {
         // The target is a sound services file, so a check of the contents alone would accept it.
         // Only the fact that the path is a link sets this case apart.
         MakeGoodFile((elsewhere / "theirs.db").string());
         fs::create_symlink(elsewhere / "theirs.db", path);
     }},
};

TEST_F(LocalServices, AFileThatIsNotExactlyOursIsSetAsideAndAFreshOneKeepsTheReports) {
    for (const BadServicesFile& c : kBadServicesFiles) {
        SCOPED_TRACE(c.name);
        disk::TempDir temp;
        const fs::path save = temp.path / "save", elsewhere = temp.path / "elsewhere";
        fs::create_directories(save);
        fs::create_directories(elsewhere);
        const std::string path = (save / "services.db").string();
        c.make(path, elsewhere);
        // Both fingerprints are taken after the case is made and before the service opens the
        // path, so any later difference is the service's doing.
        const std::string original = disk::Fingerprint(path);
        const std::string outside = disk::Fingerprint(elsewhere);
        // Making a case may run a service of its own; clearing here leaves only log lines from the
        // run under test.
        eng::Log::Clear();
        {
            eng::LocalGameServices s(SmallConsole(), path);
            Answers a;
            SignIn(s, a);
            EXPECT_TRUE(s.IsSignedIn());
            s.ReportProgress("ACH_TWO", 100, a.Handler());
            s.ReportScore(7, "BOARD_LOW", a.Handler());
            s.Flush();
            s.Pump();
            EXPECT_EQ(a.got, (std::vector<bool>{true, true, true}));
            EXPECT_FALSE(s.Achievements()[0].unlocked) << "nothing of the old file is taken in";
        }
        EXPECT_FALSE(disk::LogHasLineWith("writing failed", "")) << "the reports were written";
        EXPECT_EQ(disk::Fingerprint(elsewhere), outside) << "nothing outside the save folder is touched";
        // The service is gone by now, so nothing it held open adds to the count. The indexes below
        // rely on sorted names: "services.db" is the start of the other name and sorts before it.
        const auto names = disk::Names(save);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "services.db");
        const std::string aside = (save / names[1]).string();
        EXPECT_EQ(names[1].rfind("services.db.broken-", 0), 0u) << names[1];
        EXPECT_EQ(disk::Fingerprint(aside), original) << "the old file is kept as it was";
        // The space after the path matters: the set-aside name begins with the same path, so
        // without it that name alone could satisfy both halves of the match.
        EXPECT_TRUE(disk::LogHasLineWith(path + " ", aside)) << "no log line naming both files";

        // Reading through a second object proves the reports reached the fresh file and that this
        // file is accepted when opened again.
        eng::LocalGameServices again(SmallConsole(), path);
        Answers a;
        SignIn(again, a);
        EXPECT_TRUE(again.Achievements()[1].unlocked) << "the fresh file keeps what was reported";
        EXPECT_EQ(again.Leaderboards()[1].best, 7);
    }
}

TEST_F(LocalServices, AFailedWriteLogsSQLitesOwnReason) {
    eng::LocalGameServices s(SmallConsole(), File());
    Answers a;
    // Signing in has to come before the trigger is planted. By then the file exists with its
    // tables and has passed its check; a trigger already there at opening would get the file set
    // aside instead.
    SignIn(s, a);
    // Another program makes every score write fail, as a full disk would.
    disk::RawDb(File()).Exec(
        "CREATE TRIGGER full BEFORE INSERT ON recent_scores BEGIN SELECT RAISE(ABORT, 'database or disk is full'); "
        "END");
    eng::Log::Clear();
    s.ReportScore(3, "BOARD_HIGH", a.Handler());
    // The flush makes the writer attempt the insert now, so its failure is in the log before the
    // assertion looks.
    s.Flush();
    s.Pump();
    EXPECT_TRUE(disk::LogHasLineWith("services: writing failed: ", "database or disk is full"));
}

TEST_F(LocalServices, EachBoardKeepsItsBestByItsOrderAndTheLastTwentyScores) {
    eng::LocalGameServices s(SmallConsole(), "");
    Answers a;
    SignIn(s, a);
    for (long long v : {5, 9, 3, 9, -2, 4}) {
        s.ReportScore(v, "BOARD_HIGH", a.Handler());
        s.ReportScore(v, "BOARD_LOW", a.Handler());
    }
    // Read with no flush or pump since the reports, so these values come from memory.
    auto boards = s.Leaderboards();
    EXPECT_EQ(boards[0].best, 9);
    EXPECT_EQ(boards[1].best, -2);
    std::vector<long long> recent;
    for (auto& r : boards[0].recent) recent.push_back(r.score);
    // The 9 appears twice and scores that set no record are listed too: the recent list holds
    // every report, not just improvements.
    EXPECT_EQ(recent, (std::vector<long long>{4, -2, 9, 3, 9, 5})) << "newest first";

    // With the six scores above, the board has now been given 36. The last twenty are those for i
    // from 10 to 29, that is 110 to 129, so the -2 has dropped off the list but must remain the
    // best.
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
        // The clock reads `now` by reference, so assigning to it moves the time for later reports
        // without setting the clock again.
        s.SetClock([&] { return now; });
        Answers a;
        SignIn(s, a);
        s.ReportProgress("ACH_TWO", 100, a.Handler());
        now = 2000;
        // A repeat at 2000 must not replace the unlock time of 1000. The report at 3000 after the
        // restart checks the same against a time loaded from the file.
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
    // All three scores carry the time 2000, so time alone cannot order them. The file has to
    // preserve the order of reporting as well: 30, 10, 20 comes back with 20 first and 30 last.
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
    // Taken before the flush, so it measures only the reporting loop and no wait for the disk.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    s.Flush();
    // Taken after the flush, so the time covers every commit being counted.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // One commit at once, one more each second after it, and the flush's.
    const int bound = 2 + static_cast<int>(seconds);
    EXPECT_LE(s.CommittedWrites(), bound) << "1200 reports in " << seconds << " s";
    // Without a lower bound, a writer that wrote nothing at all would pass.
    EXPECT_GE(s.CommittedWrites(), 1);
#ifdef NDEBUG
    // An optimised build: a queue push costs next to nothing, so 1200 stay far inside one frame.
    // (Under the sanitizers the same loop is many times slower with nothing wrong.)
    EXPECT_LT(ms, 100) << "1200 reports took " << ms << " ms";
#else
    (void)ms;
#endif
    // The earlier flush has emptied the queue, so this count is settled and any rise comes from
    // the repeats below.
    const int commits = s.CommittedWrites();
    for (int i = 0; i < 600; ++i) s.ReportProgress("ACH_ONE", 100, a.Handler());
    s.Flush();
    EXPECT_EQ(s.CommittedWrites(), commits) << "a repeated unlock writes nothing";
    s.Pump();
    // One pump delivers the whole backlog: the sign-in, 1200 reports and 600 repeats, 1801 in all.
    // A repeat that writes nothing is still answered.
    EXPECT_EQ(a.got.size(), 1u + 1200 + 600);
}

}  // namespace

namespace {

TEST(ServicesJournal, KeepsTheLastThousandReportsAndCountsTheOthers) {
    // The journal is shared by the whole process, so entries from earlier tests would upset the
    // counts.
    eng::ServicesJournal::Clear();
    const std::size_t made = eng::ServicesJournal::kKept + 500;
    // Each entry's frame is its own index, which lets the ends of the list show which entries were
    // kept: 0 to 499 are dropped and 500 becomes the oldest.
    for (std::size_t i = 0; i < made; ++i)
        eng::ServicesJournal::Add(eng::ServicesJournal::Kind::Score, "MaxTimeInAir", "BOARD", static_cast<double>(i),
                                  static_cast<std::int64_t>(i));
    const auto& kept = eng::ServicesJournal::Entries();
    ASSERT_EQ(kept.size(), eng::ServicesJournal::kKept);
    EXPECT_EQ(kept.front().frame, 500) << "the oldest go first";
    EXPECT_EQ(kept.back().frame, static_cast<std::int64_t>(made - 1));
    EXPECT_EQ(eng::ServicesJournal::Dropped(), 500u);

    eng::Scene scene;
    eng::JsonWriter w;
    // DumpServices adds its keys to an object that is already open, so the caller must begin and
    // end it.
    w.BeginObject();
    eng::DumpServices(w, scene);
    w.EndObject();
    EXPECT_NE(w.Str().find("\"reportsDropped\":500"), std::string::npos) << w.Str().substr(0, 200);
    // Clearing must reset the dropped count along with the entries, and it leaves the shared
    // journal empty for whatever test runs next.
    eng::ServicesJournal::Clear();
    EXPECT_EQ(eng::ServicesJournal::Dropped(), 0u);
}

}  // namespace
