// Achievement checks. Until the game-services client exists a reached achievement is only logged.
#include "game/launch/Launch.h"
#include "platform/Log.h"

void Launch::CheckAchievement(const std::string& achId, double currentAmount, double amountRequired) {
    if (currentAmount >= amountRequired) eng::Log::Write("Achievement reached: " + achId);
}
