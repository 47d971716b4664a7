/*
 * Answers sign-in, achievement and score calls on this machine, with the state in memory and,
 * except on a web page, in a SQLite database. Reports change the maps at once and queue a write,
 * which a writer thread commits in batches. Completions and unlock notices collect in lists until
 * Pump runs them. Pump also carries out a waiting sign-in, which opens the database, fills the
 * maps and starts the writer; until that has succeeded, reports are answered with failure. The
 * mutex covers the queue, flags and last error that both threads share.
 */
#include "platform/services/LocalGameServices.h"

#ifndef __EMSCRIPTEN__
#include <sqlite3.h>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/services/ServicesScreens.h"
#ifndef __EMSCRIPTEN__
#include "platform/store/SqliteFile.h"
#endif

namespace eng {
#ifndef __EMSCRIPTEN__  // the web page keeps these in the browser (web/LocalServicesStorage.cpp)
namespace {

// The writer commits at most this often; reports in between wait in the queue.
constexpr auto kWriteInterval = std::chrono::seconds(1);

// How long a statement waits for another copy of the game holding the file: the writer thread may
// wait, the game never does.
constexpr int kBusyTimeoutMs = 2000;

// The primary key on board is what the best score's ON CONFLICT clause relies on. The growing seq
// gives recent scores their order, even where several share the same second.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, first_unlock INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS best_scores(board TEXT PRIMARY KEY, score INTEGER NOT NULL, time INTEGER NOT "
    "NULL);"
    "CREATE TABLE IF NOT EXISTS recent_scores(seq INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL,"
    " score INTEGER NOT NULL, time INTEGER NOT NULL);";

// SQLite returns a null pointer for a NULL value, from which a std::string must not be built, so
// it becomes an empty text.
std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Steps one bound statement and resets it; false on any error, with SQLite's message in `error`
// (read before the reset, which clears it).
bool Run(sqlite3* db, sqlite3_stmt* s, std::string& error) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

}  // namespace
#endif

LocalGameServices::LocalGameServices(ServicesConsole console, std::string path, bool refuseSignIn)
    : console_(std::move(console)), path_(std::move(path)), refuseSignIn_(refuseSignIn) {
    clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

LocalGameServices::~LocalGameServices() {
    // The screens are detached while this object is still whole, before the writer is stopped and
    // the database closed.
    if (screens_) screens_->Detach();
    StopWriter();
}

void LocalGameServices::Initialize(const ServicesClientConfig&) { initialized_ = true; }

void LocalGameServices::Authenticate(ServicesCompletion done) {
    if (signedIn_) {
        // Even an immediate answer goes through the queue, so the caller does not get its
        // completion inside this call.
        Finish(done, true);
        return;
    }
    // Opening the file waits for the next pump: by then the app has chosen the save folder, and the
    // answer arrives in a later frame as a real service's would.
    authWaiting_.push_back(std::move(done));
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent, ServicesCompletion done) {
    const bool known = std::any_of(console_.achievements.begin(), console_.achievements.end(),
                                   [&](const AchievementDefinition& a) { return a.id == achievementId; });
    // Signed out, not activated or an id the console does not define: the report changes nothing
    // and its completion gets false.
    const bool ok = signedIn_ && active_ && known;
    // Progress below 100 is accepted but not kept: a report of 40 completes with true and leaves
    // no trace in the maps or the database.
    if (ok && percent >= 100) {
        AchievementState& a = achievements_[achievementId];
        // A repeat keeps the first unlock and writes nothing.
        if (!a.unlocked) {
            a.id = achievementId;
            a.unlocked = true;
            a.firstUnlock = clock_();
            Queue({Write::What::Unlock, achievementId, 0, a.firstUnlock, false});
            // Kept apart from the write queue, because the notice goes out in Pump whether or not
            // the write has been committed yet.
            unlockedDue_.push_back(achievementId);
        }
    }
    Finish(done, ok);
}

// Applies the score to the board in memory and queues the same change for the database, along with
// the board's direction, so the writer need not look into the console.
void LocalGameServices::ReportScore(long long score, const std::string& leaderboardId, ServicesCompletion done) {
    const LeaderboardDefinition* board = Board(leaderboardId);
    const bool ok = signedIn_ && active_ && board;
    if (ok) {
        const bool lower = board->order == ScoreOrder::LowerIsBetter;
        const std::int64_t now = clock_();
        LeaderboardState& s = boards_[leaderboardId];
        s.id = leaderboardId;
        // The first score is taken whatever it is; after that only a strictly better one. Where
        // lower is better and the best is 50, a 42 replaces it and another 50 does not.
        if (!s.hasBest || (lower ? score < s.best : score > s.best)) {
            s.hasBest = true;
            s.best = score;
        }
        // Newest goes in front, so cutting the list at 20 drops the oldest when the 21st arrives.
        s.recent.insert(s.recent.begin(), {score, now});
        if (s.recent.size() > kRecentScores) s.recent.resize(kRecentScores);
        Queue({Write::What::Score, leaderboardId, score, now, lower});
    }
    Finish(done, ok);
}

void LocalGameServices::ShowAchievementsUI() {
    if (screens_) screens_->Open(ServicesScreens::Which::Achievements);
}

void LocalGameServices::ShowLeaderboardsUI() {
    if (screens_) screens_->Open(ServicesScreens::Which::Leaderboards);
}

// The order matters: a waiting sign-in is settled first, so that its completions run in this same
// pump, and unlock notices follow the completions.
void LocalGameServices::Pump() {
    if (!authWaiting_.empty()) {
        if (!signedIn_) SignIn();
        // One attempt answers everyone who was waiting, with true or false according to how it
        // ended.
        for (ServicesCompletion& done : authWaiting_) due_.push_back({std::move(done), signedIn_});
        authWaiting_.clear();
    }
    {
        std::string error;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Swapping takes the message and empties the slot, so a failure is logged once, and
            // the writer is not kept waiting on the lock while the log is written.
            error.swap(writeError_);
        }
        if (!error.empty()) Log::Write("services: " + error);
    }
    // Completions queued by the completions run now wait for the next pump.
    running_.swap(due_);
    // A caller may pass no completion, or one that holds an empty function; both are skipped.
    for (const Due& d : running_)
        if (d.done && *d.done) (*d.done)(d.ok);
    running_.clear();
    // The unlocks of calls before this pump, in the order they were first unlocked.
    std::vector<std::string> unlocked;
    // Taken out of the member first: an unlock reported from inside onUnlocked lands in the
    // emptied list and waits for the next pump, without disturbing this loop.
    unlocked.swap(unlockedDue_);
    for (const std::string& id : unlocked) {
        // With no listener these notices are dropped, not saved for one that is set later.
        if (!onUnlocked) break;
        for (const AchievementDefinition& def : console_.achievements)
            if (def.id == id) onUnlocked(def);
    }
}

// Goes by the console's list, which sets the order and includes achievements still locked. A
// stored id that the console does not define is left out.
std::vector<AchievementState> LocalGameServices::Achievements() const {
    std::vector<AchievementState> out;
    for (const AchievementDefinition& def : console_.achievements) {
        auto it = achievements_.find(def.id);
        out.push_back(it != achievements_.end() ? it->second : AchievementState{def.id, false, 0});
    }
    return out;
}

std::vector<LeaderboardState> LocalGameServices::Leaderboards() const {
    std::vector<LeaderboardState> out;
    // A board without any score yet still appears, with no best and an empty recent list.
    for (const LeaderboardDefinition& def : console_.leaderboards) {
        auto it = boards_.find(def.id);
        out.push_back(it != boards_.end() ? it->second : LeaderboardState{def.id, false, 0, {}});
    }
    return out;
}

void LocalGameServices::AttachScene(Scene& scene) { ServicesScreens::Build(scene, *this); }

void LocalGameServices::ScreensReady(ServicesScreens* screens) {
    // One set of screens is in use at a time; the earlier one is detached when another reports
    // ready. The same one reporting twice is left alone.
    if (screens_ && screens_ != screens) screens_->Detach();
    screens_ = screens;
}

bool LocalGameServices::CloseScreens() { return screens_ && screens_->Close(); }
bool LocalGameServices::ScreenOpen() const { return screens_ && screens_->IsOpen(); }
void LocalGameServices::ScreensGone(ServicesScreens* screens) {
    // Only the registered screens clear the pointer. If B has replaced A, a late call for A leaves
    // B in place.
    if (screens_ == screens) screens_ = nullptr;
}

#ifndef __EMSCRIPTEN__
int LocalGameServices::CommittedWrites() const {
    // The writer thread raises this count, once per batch committed, however many reports the
    // batch held.
    std::lock_guard<std::mutex> lock(mutex_);
    return committed_;
}

void LocalGameServices::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // No writer has been started before a successful sign-in, so there is nothing to wait for.
    if (!writer_.joinable()) return;
    // Cuts short the writer's pause between commits, which would otherwise hold the queue back for
    // up to a second.
    flush_ = true;
    wake_.notify_all();
    // An empty queue is not enough: the writer empties it before it commits, and writing_ stays
    // set until that batch is through.
    drained_.wait(lock, [&] { return outbox_.empty() && !writing_; });
    flush_ = false;
}

#endif
// --- sign-in and the file --------------------------------------------------------------------------

void LocalGameServices::SignIn() {
    // This leaves signedIn_ false, so Pump answers the waiting calls with false, and a later
    // Authenticate tries again.
    if (refuseSignIn_ || !initialized_) {
        if (debugLog_) Log::Write("services: sign-in refused, playing signed out");
        return;
    }
    // When this function is set, the recording supplies the state in place of what the database
    // holds.
    if (signInFromRecording) {
        SignInAsRecorded();
        return;
    }
    std::string reason;
    if (!OpenFile(reason)) {
        const std::string line = "services: cannot open '" + path_ + "' (" + reason + "), playing signed out";
        Log::Write(line);
        if (onSignIn) onSignIn({false, line, {}, {}});
        return;
    }
    // The maps are filled before the writer exists, so loading does not share the connection with
    // it. Reports are accepted only once signedIn_ is set, after both steps.
    LoadFromFile();
    StartWriter();
    signedIn_ = true;
    if (onSignIn) {
        ServicesSignIn found{true, "", {}, {}};
        for (const auto& [id, a] : achievements_) found.achievements.push_back(a);
        for (const auto& [id, b] : boards_) found.boards.push_back(b);
        onSignIn(found);
    }
    if (debugLog_) Log::Write("services: signed in as the local player");
}

void LocalGameServices::SignInAsRecorded() {
    std::optional<ServicesSignIn> found = signInFromRecording();
    // Two cases end signed out: the recording has no sign-in at this point, or it has one that
    // failed, whose own log line is then repeated.
    if (!found || !found->opened) {
        Log::Write(found ? found->failure : "services: the recording has no sign-in here, playing signed out");
        return;
    }
    std::string reason;
    if (!OpenFile(reason)) {
        Log::Write("services: cannot keep the replay's scores in memory (" + reason + "), playing signed out");
        return;
    }
    // The maps come from the recording alone; LoadFromFile is not called on this path. The writer
    // still runs, so later reports are queued and committed as usual.
    for (const AchievementState& a : found->achievements) achievements_[a.id] = a;
    for (const LeaderboardState& b : found->boards) boards_[b.id] = b;
    StartWriter();
    signedIn_ = true;
    if (debugLog_) Log::Write("services: signed in as the local player");
}

#ifndef __EMSCRIPTEN__
// Leaves db_ open with the tables in place and returns true, or returns false with the cause in
// the reason.
bool LocalGameServices::OpenFile(std::string& reason) {
    if (path_.empty()) {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) == SQLITE_OK &&
            sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        // The message belongs to the connection, so it is copied before the close. The handle is
        // null only if SQLite could not allocate it.
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);  // a failure shows when it opens

    // The same guard as the saved game's: exactly the service's own tables, or the file is set
    // aside and the player starts with a fresh one. Nothing the file brings (a trigger, a view)
    // ever runs.
    sqlite_file::OpenOptions options;
    options.schemaSql = kSchema;
    // The connection is opened on the thread that pumps and then used by the writer thread, so
    // SQLite is asked to serialize its calls.
    options.extraFlags = SQLITE_OPEN_FULLMUTEX;
    options.busyTimeoutMs = kBusyTimeoutMs;
    sqlite_file::Opened opened = sqlite_file::Open(path_, options, db_, reason, "services: ");
    // Only a file judged broken is moved away and opened a second time. Any other failure leaves
    // it where it is and goes back to the caller with its reason.
    if (opened == sqlite_file::Opened::Broken) {
        std::string moveError;
        const std::string aside = sqlite_file::SetAside(path_, moveError, "services: ");
        if (aside.empty()) {
            reason += "; could not move it aside: " + moveError;
            return false;
        }
        Log::Write("services: " + sqlite_file::Printable(path_) + " is not a readable store of the game services (" +
                   reason + "); moved it to " + sqlite_file::Printable(aside) + " and started a fresh one");
        opened = sqlite_file::Open(path_, options, db_, reason, "services: ");
    }
    return opened == sqlite_file::Opened::Ok;
}

void LocalGameServices::LoadFromFile() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, first_unlock FROM achievements", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string id = Column(s, 0);
            // A row exists only for an unlocked achievement, so finding one is enough to mark it.
            achievements_[id] = {id, true, sqlite3_column_int64(s, 1)};
        }
    }
    // Finalizing a null statement does nothing, so this also covers a prepare that failed.
    sqlite3_finalize(s);
    s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT board, score FROM best_scores", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string id = Column(s, 0);
            LeaderboardState& b = boards_[id];
            b.id = id;
            b.hasBest = true;
            b.best = sqlite3_column_int64(s, 1);
        }
    }
    sqlite3_finalize(s);
    s = nullptr;
    // Descending seq yields the newest first, the order the list in memory keeps. Rows of
    // different boards are mixed, so a full board skips its row and reading goes on for the
    // others.
    if (sqlite3_prepare_v2(db_, "SELECT board, score, time FROM recent_scores ORDER BY seq DESC", -1, &s, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string id = Column(s, 0);
            LeaderboardState& b = boards_[id];
            b.id = id;
            if (b.recent.size() < kRecentScores)
                b.recent.push_back({sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2)});
        }
    }
    sqlite3_finalize(s);
}

#endif
// --- the writer ----------------------------------------------------------------------------------------

#ifndef __EMSCRIPTEN__
void LocalGameServices::Queue(Write w) {
    // The notice starts a writer that is waiting for work. One pausing after a commit sleeps on,
    // as its condition looks only at stop and flush, and so reports gather into the next batch.
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_.push_back(std::move(w));
    wake_.notify_one();
}

#endif
void LocalGameServices::Finish(const ServicesCompletion& done, bool ok) { due_.push_back({done, ok}); }

// The result points into the console's own list, or is null for an unknown id, which ReportScore
// turns into a failed report.
const LeaderboardDefinition* LocalGameServices::Board(const std::string& id) const {
    for (const LeaderboardDefinition& b : console_.leaderboards)
        if (b.id == id) return &b;
    return nullptr;
}

#ifndef __EMSCRIPTEN__
void LocalGameServices::StartWriter() {
    if (writer_.joinable()) return;
    writer_ = std::thread([this] { WriterLoop(); });
}

// The order is fixed: ask the writer to stop, wait until it has gone through the queue, and only
// then close the database it uses.
void LocalGameServices::StopWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the change cannot fall between the writer's check of its
        // condition and its going to sleep.
        stop_ = true;
        wake_.notify_all();
    }
    if (writer_.joinable()) writer_.join();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Holds the lock except while committing, so a report waits for a short queue operation and not
// for the disk.
void LocalGameServices::WriterLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<Write> batch;
    while (true) {
        wake_.wait(lock, [&] { return stop_ || !outbox_.empty(); });
        // Stopping alone does not end the loop: with three writes queued at the stop, they are
        // committed first, the pause is skipped, and the next round finds the queue empty.
        if (outbox_.empty()) break;  // stopping, and everything is written
        batch.swap(outbox_);
        // Set before the lock is released, so Flush cannot see an empty queue and an idle writer
        // while this batch is still on its way.
        writing_ = true;
        lock.unlock();
        const bool ok = CommitBatch(batch);
        batch.clear();
        lock.lock();
        writing_ = false;
        if (ok) ++committed_;
        drained_.notify_all();
        // At most one commit a second; stopping or a flush does not wait.
        wake_.wait_for(lock, kWriteInterval, [&] { return stop_ || flush_; });
    }
}

// Writes the batch as one transaction, so either all of it is kept or none. Must be called without
// the mutex held, because a failure takes it to leave its message.
bool LocalGameServices::CommitBatch(const std::vector<Write>& batch) {
    sqlite3_stmt* unlock = nullptr;
    sqlite3_stmt* recent = nullptr;
    sqlite3_stmt* trim = nullptr;
    sqlite3_stmt* best = nullptr;
    std::string error;  // SQLite's message at the first failure
    auto check = [&](int rc) {
        if (rc != SQLITE_OK && error.empty()) error = sqlite3_errmsg(db_);
        return rc == SQLITE_OK;
    };
    bool ok = check(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr));
    // The statements keep the same rules as the maps. OR IGNORE keeps an achievement's first
    // unlock time. The best score changes only when the new one beats the stored row: with 50
    // stored and ?4 set, 42 replaces it and 60 does not. Comparing in the database also respects a
    // better score that another copy of the game has written.
    ok =
        ok &&
        check(sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO achievements(id, first_unlock) VALUES(?1, ?2)", -1,
                                 &unlock, nullptr)) &&
        check(sqlite3_prepare_v2(db_, "INSERT INTO recent_scores(board, score, time) VALUES(?1, ?2, ?3)", -1, &recent,
                                 nullptr)) &&
        check(sqlite3_prepare_v2(db_,
                                 "DELETE FROM recent_scores WHERE board = ?1 AND seq NOT IN (SELECT seq FROM "
                                 "recent_scores WHERE board = ?1 ORDER BY seq DESC LIMIT ?2)",
                                 -1, &trim, nullptr)) &&
        check(sqlite3_prepare_v2(db_,
                                 "INSERT INTO best_scores(board, score, time) VALUES(?1, ?2, ?3) ON CONFLICT(board) DO "
                                 "UPDATE SET score = excluded.score, time = excluded.time WHERE "
                                 "CASE WHEN ?4 THEN excluded.score < score ELSE excluded.score > score END",
                                 -1, &best, nullptr));
    for (const Write& w : batch) {
        if (!ok) break;
        if (w.what == Write::What::Unlock) {
            sqlite3_bind_text(unlock, 1, w.id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(unlock, 2, w.time);
            ok = Run(db_, unlock, error);
        } else {
            sqlite3_bind_text(recent, 1, w.id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(recent, 2, w.score);
            sqlite3_bind_int64(recent, 3, w.time);
            // Inserted before the trim, so the new row counts among the 20 kept and the lowest seq
            // of that board is the one to go.
            ok = Run(db_, recent, error);
            sqlite3_bind_text(trim, 1, w.id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(trim, 2, static_cast<sqlite3_int64>(kRecentScores));
            ok = ok && Run(db_, trim, error);
            sqlite3_bind_text(best, 1, w.id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(best, 2, w.score);
            sqlite3_bind_int64(best, 3, w.time);
            sqlite3_bind_int(best, 4, w.lowerIsBetter ? 1 : 0);
            ok = ok && Run(db_, best, error);
        }
    }
    if (!ok) error = "writing failed: " + error;
    // Done on success and failure alike, and before the transaction ends; statements that were not
    // prepared are null and cost nothing.
    for (sqlite3_stmt* s : {unlock, recent, trim, best}) sqlite3_finalize(s);
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        error = std::string("commit failed: ") + sqlite3_errmsg(db_);
    }
    if (!ok) {
        // Ends a transaction left open by the failure, so that the next batch can begin its own.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard<std::mutex> lock(mutex_);
        // Left for the next Pump to log on its own thread; a newer failure replaces one not yet
        // picked up.
        writeError_ = error;
    }
    return ok;
}

#endif
}  // namespace eng
