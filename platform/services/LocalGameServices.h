#pragma once
// The game services on this machine: a local player profile whose achievements and scores live in
// an SQLite file of their own (services.db beside the save), and screens drawn with the engine's UI.
//
// The player signs in when the file can be opened (or, for a path of "", a store in memory); a
// refused or failed sign-in is silent, as a real service's would be to the game. A report made
// while not signed in, or for an identifier the console does not define, fails.
//
// What the service keeps: for each achievement whether it is unlocked and when it first was; for
// each leaderboard the best score under that board's order and the last kRecentScores scores.
//
// The main thread only changes the copy in memory and pushes a record onto a queue. A writer thread
// owns the file and commits what has queued up in one transaction, at most once a second, so no
// report ever waits for the disk. The destructor writes what is still queued. (The file and the
// writer are in LocalServicesFile.cpp; the web page keeps the same in the browser's storage, written
// at once with each report, in platform/services/web/.)
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/services/GameServices.h"

struct sqlite3;

namespace eng {

class ServicesScreens;

class LocalGameServices : public GameServicesClient {
public:
    // `path` "" keeps everything in memory. `refuseSignIn` makes every sign-in fail (offline).
    LocalGameServices(ServicesConsole console, std::string path, bool refuseSignIn = false);
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    // The clock of unlock and score times (Unix seconds); tests fix it.
    void SetClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
    // A recorded run hears what each sign-in found; a replay hands back what the recorded run found,
    // and sign-in then reads no file (it keeps its writes in memory).
    std::function<void(const ServicesSignIn&)> onSignIn;
    std::function<std::optional<ServicesSignIn>()> signInFromRecording;

    void Initialize(const ServicesClientConfig& config) override;
    void SetDebugLog(bool on) override { debugLog_ = on; }
    void Activate() override { active_ = true; }
    void Authenticate(ServicesCompletion done) override;
    void ReportProgress(const std::string& achievementId, double percent, ServicesCompletion done) override;
    void ReportScore(long long score, const std::string& leaderboardId, ServicesCompletion done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardsUI() override;
    void Pump() override;

    bool IsSignedIn() const override { return signedIn_; }
    std::vector<AchievementState> Achievements() const override;
    std::vector<LeaderboardState> Leaderboards() const override;

    void AttachScene(Scene& scene) override;
    bool CloseScreens() override;
    bool ScreenOpen() const override;

    const ServicesConsole& Console() const { return console_; }
    // Transactions the writer has committed (for tests of the batching).
    int CommittedWrites() const;
    // Waits until the writer has committed everything queued so far (tests and shutdown).
    void Flush() override;

private:
    friend class ServicesScreens;
    struct Write {
        enum class What { Unlock, Score } what;
        std::string id;
        long long score;
        std::int64_t time;
        bool lowerIsBetter;
    };
    struct Due {
        ServicesCompletion done;
        bool ok;
    };

    void SignIn();
    void SignInAsRecorded();
    bool OpenFile(std::string& reason);
    void LoadFromFile();
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    bool CommitBatch(const std::vector<Write>& batch);
    void Queue(Write w);
    void Finish(const ServicesCompletion& done, bool ok);
    const LeaderboardDefinition* Board(const std::string& id) const;
    void ScreensReady(ServicesScreens* screens);  // on the game thread, when their scene begins
    void ScreensGone(ServicesScreens* screens);

    ServicesConsole console_;
    std::string path_;
    bool refuseSignIn_ = false;
    bool initialized_ = false;
    bool active_ = false;
    bool debugLog_ = false;
    bool signedIn_ = false;
    std::vector<ServicesCompletion> authWaiting_;  // sign-ins asked for since the last pump
    std::function<std::int64_t()> clock_;

    // The service's state as the main thread sees it; the file follows behind.
    std::map<std::string, AchievementState> achievements_;
    std::map<std::string, LeaderboardState> boards_;
    std::vector<Due> due_;
    std::vector<Due> running_;              // reused between pumps
    std::vector<std::string> unlockedDue_;  // first unlocks since the last pump, for onUnlocked

    ServicesScreens* screens_ = nullptr;

    // The writer: the file is its own once it runs.
    sqlite3* db_ = nullptr;
    std::thread writer_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<Write> outbox_;
    bool stop_ = false;
    bool flush_ = false;
    std::string writeError_;  // the writer's last failure, logged by the next pump
    bool writing_ = false;
    int committed_ = 0;
};

}  // namespace eng
