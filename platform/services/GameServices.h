#pragma once
// The game-services client: sign-in, achievement progress, leaderboard scores and the service's own
// achievements and leaderboards screens. The game talks only to this interface; which back end
// answers (the local one on this machine, a fake in tests, some day a server) is the app's choice.
//
// Every call returns at once. Completions are never run inside the call: the back end keeps them
// and runs them on the main thread when the scene pumps it at the start of a later frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Scene;

// Settings of the client; the game uses the defaults (no option set).
struct ServicesClientConfig {};

// A completion with the service's success flag. Held by shared pointer so that one handler made
// once can be handed to every report without a copy or an allocation per call.
using ServicesCompletion = std::shared_ptr<const std::function<void(bool success)>>;
ServicesCompletion MakeCompletion(std::function<void(bool success)> f);

// --- what the service's console defines for the game -----------------------------------------------
enum class ScoreOrder { HigherIsBetter, LowerIsBetter };
enum class ScoreFormat { Seconds, Money, Count };  // how a board's scores read on its screen

// How far the player has come toward an achievement that counts something (coins collected of
// 100, say), as the game counts it.
struct AchievementProgress {
    double current = 0;
    double required = 0;
};

struct AchievementDefinition {
    std::string id;
    std::string name;
    std::string description;
};
struct LeaderboardDefinition {
    std::string id;
    std::string name;
    ScoreOrder order = ScoreOrder::HigherIsBetter;
    ScoreFormat format = ScoreFormat::Count;
};
struct ServicesConsole {
    std::vector<AchievementDefinition> achievements;
    std::vector<LeaderboardDefinition> leaderboards;
};

// --- what the service keeps, as the screens and the state dump read it ---------------------------------
struct AchievementState {
    std::string id;
    bool unlocked = false;
    std::int64_t firstUnlock = 0;  // Unix seconds of the first unlock; 0 while locked
};
struct ScoreRecord {
    long long score = 0;
    std::int64_t time = 0;  // Unix seconds
};
struct LeaderboardState {
    std::string id;
    bool hasBest = false;
    long long best = 0;
    std::vector<ScoreRecord> recent;  // newest first, at most kRecentScores
};
constexpr std::size_t kRecentScores = 20;

// What a sign-in found on this machine: whether the service's file opened (else the log line that
// said why not) and what it held. A recording keeps it, so that a replay signs in to the same.
struct ServicesSignIn {
    bool opened = false;
    std::string failure;
    std::vector<AchievementState> achievements;
    std::vector<LeaderboardState> boards;
};

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;

    virtual void Initialize(const ServicesClientConfig& config) = 0;
    virtual void SetDebugLog(bool on) = 0;
    // From now on this client receives the game's reports and screen requests.
    virtual void Activate() = 0;
    virtual void Authenticate(ServicesCompletion done) = 0;
    // `percent` is 0-100; 100 unlocks.
    virtual void ReportProgress(const std::string& achievementId, double percent, ServicesCompletion done) = 0;
    virtual void ReportScore(long long score, const std::string& leaderboardId, ServicesCompletion done) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardsUI() = 0;

    // Runs the completions of calls made before this pump. The scene calls it once at the start of
    // every frame, so a completion always arrives in a later frame than its call.
    virtual void Pump() = 0;

    // The service's side, for its screens and the state dump.
    virtual bool IsSignedIn() const = 0;
    virtual std::vector<AchievementState> Achievements() const { return {}; }
    virtual std::vector<LeaderboardState> Leaderboards() const { return {}; }

    // Heard on the main thread, in the pump after the report that first unlocked an achievement,
    // once per achievement: the game shows it (a phone's service would show a popup of its own).
    std::function<void(const AchievementDefinition& achievement)> onUnlocked;
    // Asked by the service's screen for each locked achievement: how far the player has come, where
    // the game counts toward it (a phone's service learns it from incremental reports).
    std::function<std::optional<AchievementProgress>(const std::string& achievementId)> progressOf;

    // A back end with screens of its own builds them into the game scene here, before the scene
    // begins (possibly while it loads on another thread: only the new scene may be touched).
    virtual void AttachScene(Scene& /*scene*/) {}
    // Waits until what has been reported is kept (written to disk, sent): for an end that cannot
    // wait for the destructor, such as a lost display.
    virtual void Flush() {}
    // Closes an open services screen (the back key); false if none was open.
    virtual bool CloseScreens() { return false; }
    virtual bool ScreenOpen() const { return false; }
};

// The client the running game uses, as Prefs holds the store: the app installs one; with none
// installed a local back end in memory with an empty console answers.
class GameServices {
public:
    static GameServicesClient& Client();
    // Uses `client` from now on (not owned); nullptr goes back to the in-memory fallback.
    static void Use(GameServicesClient* client);
};

// The reports the game made since start, in order, for the state dump: the last kKept of them, and
// a count of the older ones dropped (a thousand-day run makes tens of thousands). Names are kept
// once each, so that a report repeated every frame (a long flight) costs a few bytes and no
// allocation.
class ServicesJournal {
public:
    static constexpr std::size_t kKept = 1000;
    enum class Kind : std::uint8_t { Achievement, Score };
    struct Entry {
        Kind kind;
        std::uint16_t key;  // index into Names()
        std::uint16_t id;
        double value;  // progress in percent, or the score
        std::int64_t frame;
    };
    static void Add(Kind kind, const std::string& key, const std::string& id, double value, std::int64_t frame);
    static const std::deque<Entry>& Entries();
    static std::uint64_t Dropped();
    static const std::string& Name(std::uint16_t index);
    static void Clear();
};

}  // namespace eng
