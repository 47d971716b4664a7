// Sign-in, the services' screens and leaderboard scores.
#include <array>
#include <utility>

#include "game/launch/Launch.h"
#include "game/services/ServiceIds.h"
#include "platform/core/Log.h"
#include "platform/services/GameServices.h"

namespace {

// The game's leaderboard keys and the console identifier of each, in the order they are compared.
constexpr std::array<std::pair<const char*, const char*>, 5> kLeaderboardKeys{{
    {"MaxTimeInAir", LeaderboardIds::MaxTimeInAir},
    {"DaysToComplete", LeaderboardIds::DaysToComplete},
    {"MaxCash", LeaderboardIds::MaxCash},
    {"TotalCoins", LeaderboardIds::TotalCoins},
    {"TotalPlatforms", LeaderboardIds::TotalPlatforms},
}};

// Sign-in's outcome changes nothing: the game reports either way and never asks.
const eng::ServicesCompletion& SignedIn() {
    static const eng::ServicesCompletion handler = eng::MakeCompletion([](bool) {});
    return handler;
}

}  // namespace

void Launch::GooglePlayLogin() {
    eng::GameServicesClient& client = eng::GameServices::Client();
    eng::Log::Write("Entered Activate");
    client.Initialize(eng::ServicesClientConfig{});
    eng::Log::Write("Activating now");
    client.SetDebugLog(true);
    client.Activate();
    eng::Log::Write("Signing In");
    client.Authenticate(SignedIn());
}

void Launch::ViewAchievements() { eng::GameServices::Client().ShowAchievementsUI(); }

void Launch::ViewLeaderBoard() { eng::GameServices::Client().ShowLeaderboardsUI(); }

void Launch::ReportScore(long long score, const std::string& Id) {
    const std::string id = GetAndroidHighScoreIdByIOSId(Id);
    eng::ServicesJournal::Add(eng::ServicesJournal::Kind::Score, Id, id, static_cast<double>(score),
                              GetScene().FrameCount());
    // The log line names the game's key, so each call keeps its own.
    eng::GameServices::Client().ReportScore(
        score, id, eng::MakeCompletion([key = Id](bool success) {
            eng::Log::Write((success ? "Successfully uploaded " : "failed uploaded ") + key);
        }));
}

std::string Launch::GetAndroidHighScoreIdByIOSId(const std::string& iosId) {
    for (const auto& [key, id] : kLeaderboardKeys)
        if (iosId == key) return id;
    return "";
}
