#pragma once
// The saved fields of the game-state record, in the order a save writes them: store key, field
// name, the field itself and the value used when the key is absent (always the field's initial
// value, so a fresh installation loads exactly the initial record).
#include <array>
#include <string_view>

#include "game/state/GameManager.h"

struct RecordField {
    std::string_view key;
    std::string_view field;
    double* number;  // exactly one of number / flag is set
    bool* flag;
    double absentNumber;
    bool absentFlag;
    bool deletedByNewGame;
};

inline const std::array<RecordField, 32>& SavedRecordFields() {
    using G = GameManager;
    static const std::array<RecordField, 32> fields{{
        {"Money", "money", &G::money, nullptr, 0, false, true},
        {"Days", "days", &G::days, nullptr, 1, false, true},
        {"BandLevel", "bandLevel", &G::bandLevel, nullptr, 1, false, true},
        {"EBoost", "eBoost", &G::eBoost, nullptr, 0, false, true},
        {"Glider", "glider", &G::glider, nullptr, 0, false, true},
        {"HeightMultiplier", "heightMultiplier", &G::heightMultiplier, nullptr, 1, false, true},
        {"FuelPack", "fuelPack", &G::fuelPack, nullptr, 0, false, true},
        {"LeftRocketPackReduction", "leftRocketPackReduction", &G::leftRocketPackReduction, nullptr, 1, false, true},
        {"RightRocketPackReduction", "rightRocketPackReduction", &G::rightRocketPackReduction, nullptr, 1, false, true},
        {"Googles", "googles", &G::googles, nullptr, 0, false, true},
        {"GameStarted", "gameStarted", nullptr, &G::gameStarted, 0, false, true},
        {"FirstGame", "firstGame", nullptr, &G::firstGame, 0, true, false},
        {"FirstEBoost", "firstEBoost", nullptr, &G::firstEBoost, 0, true, false},
        {"FirstLowFuel", "firstLowFuel", nullptr, &G::firstLowFuel, 0, true, false},
        {"FirstGlider", "firstGlider", nullptr, &G::firstGlider, 0, true, false},
        {"AskedForReview", "askedForReview", nullptr, &G::askedForReview, 0, false, false},
        {"Sound", "sound", nullptr, &G::sound, 0, true, false},
        {"MagnetLevel", "magnetLevel", &G::magnetLevel, nullptr, 0, false, true},
        {"CheeseLevel", "cheeseLevel", &G::cheeseLevel, nullptr, 0, false, true},
        {"Radar", "radar", &G::radar, nullptr, 0, false, true},
        {"PlatformFuelBonus", "platformFuelBonus", &G::platformFuelBonus, nullptr, 0, false, true},
        {"TotalCashAllDays", "totalCashAllDays", &G::totalCashAllDays, nullptr, 0, false, true},
        {"TotalFlightTime", "totalFlightTime", &G::totalFlightTime, nullptr, 0, false, true},
        {"TotalCoinsCollected", "totalCoinsCollected", &G::totalCoinsCollected, nullptr, 0, false, true},
        {"TotalPlatformsHit", "totalPlatformsHit", &G::totalPlatformsHit, nullptr, 0, false, true},
        {"CoinsCollectedAllTime", "coinsCollectedAllTime", &G::coinsCollectedAllTime, nullptr, 0, false, false},
        {"PlatformBouncesAllTime", "platformBouncesAllTime", &G::platformBouncesAllTime, nullptr, 0, false, false},
        {"CrashLandingsAllTime", "crashLandingsAllTime", &G::crashLandingsAllTime, nullptr, 0, false, false},
        {"PerfectLandingsAllTime", "perfectLandingsAllTime", &G::perfectLandingsAllTime, nullptr, 0, false, false},
        {"GlidersUsedAllTime", "glidersUsedAllTime", &G::glidersUsedAllTime, nullptr, 0, false, false},
        {"BoostUsedAllTime", "boostUsedAllTime", &G::boostUsedAllTime, nullptr, 0, false, false},
        {"DidBounce", "didBounce", nullptr, &G::didBounce, 0, false, false},
    }};
    return fields;
}
