// Leaderboard scores. Until the game-services client exists a score is only logged.
#include "game/launch/Launch.h"
#include "platform/Log.h"

void Launch::ReportScore(long long score, const std::string& Id) {
    eng::Log::Write("Score " + std::to_string(score) + " for " + Id);
}
