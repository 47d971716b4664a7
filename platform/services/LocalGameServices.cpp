#include "platform/services/LocalGameServices.h"

#include <algorithm>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/services/ServicesScreens.h"

namespace eng {

LocalGameServices::LocalGameServices(ServicesConsole console, std::string path, bool refuseSignIn)
    : console_(std::move(console)), path_(std::move(path)), refuseSignIn_(refuseSignIn) {
    clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

LocalGameServices::~LocalGameServices() {
    if (screens_) screens_->Detach();
    StopWriter();
}

void LocalGameServices::Initialize(const ServicesClientConfig&) { initialized_ = true; }

void LocalGameServices::Authenticate(ServicesCompletion done) {
    if (signedIn_) {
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
    const bool ok = signedIn_ && active_ && known;
    if (ok && percent >= 100) {
        AchievementState& a = achievements_[achievementId];
        // A repeat keeps the first unlock and writes nothing.
        if (!a.unlocked) {
            a.id = achievementId;
            a.unlocked = true;
            a.firstUnlock = clock_();
            Queue({Write::What::Unlock, achievementId, 0, a.firstUnlock, false});
        }
    }
    Finish(done, ok);
}

void LocalGameServices::ReportScore(long long score, const std::string& leaderboardId, ServicesCompletion done) {
    const LeaderboardDefinition* board = Board(leaderboardId);
    const bool ok = signedIn_ && active_ && board;
    if (ok) {
        const bool lower = board->order == ScoreOrder::LowerIsBetter;
        const std::int64_t now = clock_();
        LeaderboardState& s = boards_[leaderboardId];
        s.id = leaderboardId;
        if (!s.hasBest || (lower ? score < s.best : score > s.best)) {
            s.hasBest = true;
            s.best = score;
        }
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

void LocalGameServices::Pump() {
    if (!authWaiting_.empty()) {
        if (!signedIn_) SignIn();
        for (ServicesCompletion& done : authWaiting_) due_.push_back({std::move(done), signedIn_});
        authWaiting_.clear();
    }
    {
        std::string error;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            error.swap(writeError_);
        }
        if (!error.empty()) Log::Write("services: " + error);
    }
    // Completions queued by the completions run now wait for the next pump.
    running_.swap(due_);
    for (const Due& d : running_)
        if (d.done && *d.done) (*d.done)(d.ok);
    running_.clear();
}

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
    for (const LeaderboardDefinition& def : console_.leaderboards) {
        auto it = boards_.find(def.id);
        out.push_back(it != boards_.end() ? it->second : LeaderboardState{def.id, false, 0, {}});
    }
    return out;
}

void LocalGameServices::AttachScene(Scene& scene) { ServicesScreens::Build(scene, *this); }

void LocalGameServices::ScreensReady(ServicesScreens* screens) {
    if (screens_ && screens_ != screens) screens_->Detach();
    screens_ = screens;
}

bool LocalGameServices::CloseScreens() { return screens_ && screens_->Close(); }
bool LocalGameServices::ScreenOpen() const { return screens_ && screens_->IsOpen(); }
void LocalGameServices::ScreensGone(ServicesScreens* screens) {
    if (screens_ == screens) screens_ = nullptr;
}

// --- sign-in (the file: LocalServicesFile.cpp) ------------------------------------------------------

void LocalGameServices::SignIn() {
    if (refuseSignIn_ || !initialized_) {
        if (debugLog_) Log::Write("services: sign-in refused, playing signed out");
        return;
    }
    std::string reason;
    if (!OpenFile(reason)) {
        Log::Write("services: cannot open '" + path_ + "' (" + reason + "), playing signed out");
        return;
    }
    LoadFromFile();
    StartWriter();
    signedIn_ = true;
    if (debugLog_) Log::Write("services: signed in as the local player");
}

void LocalGameServices::Finish(const ServicesCompletion& done, bool ok) { due_.push_back({done, ok}); }

const LeaderboardDefinition* LocalGameServices::Board(const std::string& id) const {
    for (const LeaderboardDefinition& b : console_.leaderboards)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace eng
