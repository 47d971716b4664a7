#pragma once
// The counts the counted achievements ask for, once: the checks in play use them, and the
// achievements screen shows each counter against its goal while the achievement is locked.
#include <array>

#include "game/state/GameManager.h"

namespace goals {

inline constexpr double kCoinCollector = 100;  // coins, all time
inline constexpr double kMoneyBags = 200;
inline constexpr double kBounce = 25;  // platform bounces, all time
inline constexpr double kBounceBounce = 50;
inline constexpr double kHangTime = 25;        // gliders opened
inline constexpr double kIgnition = 30;        // e-boosts fired
inline constexpr double kPerfectLanding = 20;  // perfect landings
inline constexpr double kAnyLanding = 20;      // inverted and crash landings

struct Counted {
    const char* key;  // the game's own achievement key
    const double* counter;
    double required;
};
// Every achievement whose check compares a lifetime counter of the record with a goal.
inline const std::array<Counted, 8>& CountedAchievements() {
    static const std::array<Counted, 8> table{{
        {"CoinCollector", &GameManager::coinsCollectedAllTime, kCoinCollector},
        {"MoneyBags", &GameManager::coinsCollectedAllTime, kMoneyBags},
        {"Bounce", &GameManager::platformBouncesAllTime, kBounce},
        {"BounceBounce", &GameManager::platformBouncesAllTime, kBounceBounce},
        {"HangTime", &GameManager::glidersUsedAllTime, kHangTime},
        {"Ignition", &GameManager::boostUsedAllTime, kIgnition},
        {"PerfectLanding", &GameManager::perfectLandingsAllTime, kPerfectLanding},
        {"AnyLanding", &GameManager::crashLandingsAllTime, kAnyLanding},
    }};
    return table;
}

}  // namespace goals
