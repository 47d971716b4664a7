/*
 * Stands in for the real services by splitting each request from its answer. Methods that take a
 * completion log the call and queue the completion through Record; the others are only logged.
 * Nothing is answered until Pump runs, so a test can look at the state in between.
 */
#pragma once
// A game-services client for tests: it records every call in order and, at the next pump, answers
// each with the success flag chosen now.
#include <string>
#include <vector>

#include "platform/services/GameServices.h"

class FakeGameServices : public eng::GameServicesClient {
public:
    struct Call {
        std::string what;  // "Initialize", "SetDebugLog", "Activate", "Authenticate", "Progress", "Score", ...
        std::string id;
        double value = 0;
        const void* handler = nullptr;  // the completion's identity, to tell shared handlers apart
    };
    // Read when Pump runs, not when the request is made: set to false after Authenticate but
    // before Pump, it makes that sign-in fail.
    bool answer = true;
    std::vector<Call> calls;
    int pumps = 0;

    void Initialize(const eng::ServicesClientConfig&) override { Note("Initialize"); }
    void SetDebugLog(bool on) override { calls.push_back({"SetDebugLog", "", on ? 1.0 : 0.0, nullptr}); }
    void Activate() override { Note("Activate"); }
    void Authenticate(eng::ServicesCompletion done) override { Record("Authenticate", "", 0, done); }
    void ReportProgress(const std::string& id, double percent, eng::ServicesCompletion done) override {
        Record("Progress", id, percent, done);
    }
    void ReportScore(long long score, const std::string& id, eng::ServicesCompletion done) override {
        Record("Score", id, static_cast<double>(score), done);
    }
    void ShowAchievementsUI() override { Note("ShowAchievements"); }
    void ShowLeaderboardsUI() override { Note("ShowLeaderboards"); }
    // The queue is swapped out first, so a completion that makes a new request adds to pending_
    // without disturbing this loop, and that request waits for the next Pump. Null or empty
    // completions are skipped.
    void Pump() override {
        ++pumps;
        std::vector<eng::ServicesCompletion> due;
        due.swap(pending_);
        for (auto& d : due)
            if (d && *d) (*d)(answer);
    }
    // Follows the flag alone, whether or not Authenticate was called.
    bool IsSignedIn() const override { return answer; }

    std::vector<Call> Of(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

private:
    void Note(const char* what) { calls.push_back({what, "", 0, nullptr}); }
    void Record(const char* what, const std::string& id, double value, const eng::ServicesCompletion& done) {
        calls.push_back({what, id, value, done.get()});
        pending_.push_back(done);
    }
    std::vector<eng::ServicesCompletion> pending_;
};
