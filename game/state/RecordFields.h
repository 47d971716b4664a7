#pragma once
// The saved fields of the game-state record, in the order a save writes them: store key, field
// name, the field itself and the value used when the key is absent (always the field's initial
// value, so a fresh installation loads exactly the initial record).
#include <array>
#include <string_view>

#include "game/state/GameManager.h"

// The values a stored number may take; a game never leaves any other (see Launch::loadGame).
enum class StoredRange {
    None,     // a flag
    Money,    // finite, 0 or more
    Day,      // a whole number, 1 or more
    Level,    // within what the shop's items can add to (or take off) its initial value
    Counter,  // finite, 0 or more
};

struct RecordField {
    std::string_view key;
    std::string_view field;
    double* number;  // exactly one of number / flag is set
    bool* flag;
    double absentNumber;
    bool absentFlag;
    bool deletedByNewGame;
    StoredRange range;
};

inline const std::array<RecordField, 32>& SavedRecordFields() {
    using G = GameManager;
    static const std::array<RecordField, 32> fields{{
        {"Money", "money", &G::money, nullptr, 0, false, true, StoredRange::Money},
        {"Days", "days", &G::days, nullptr, 1, false, true, StoredRange::Day},
        {"BandLevel", "bandLevel", &G::bandLevel, nullptr, 1, false, true, StoredRange::Level},
        {"EBoost", "eBoost", &G::eBoost, nullptr, 0, false, true, StoredRange::Level},
        {"Glider", "glider", &G::glider, nullptr, 0, false, true, StoredRange::Level},
        {"HeightMultiplier", "heightMultiplier", &G::heightMultiplier, nullptr, 1, false, true, StoredRange::Level},
        {"FuelPack", "fuelPack", &G::fuelPack, nullptr, 0, false, true, StoredRange::Level},
        {"LeftRocketPackReduction", "leftRocketPackReduction", &G::leftRocketPackReduction, nullptr, 1, false, true,
         StoredRange::Level},
        {"RightRocketPackReduction", "rightRocketPackReduction", &G::rightRocketPackReduction, nullptr, 1, false, true,
         StoredRange::Level},
        {"Googles", "googles", &G::googles, nullptr, 0, false, true, StoredRange::Level},
        {"GameStarted", "gameStarted", nullptr, &G::gameStarted, 0, false, true, StoredRange::None},
        {"FirstGame", "firstGame", nullptr, &G::firstGame, 0, true, false, StoredRange::None},
        {"FirstEBoost", "firstEBoost", nullptr, &G::firstEBoost, 0, true, false, StoredRange::None},
        {"FirstLowFuel", "firstLowFuel", nullptr, &G::firstLowFuel, 0, true, false, StoredRange::None},
        {"FirstGlider", "firstGlider", nullptr, &G::firstGlider, 0, true, false, StoredRange::None},
        {"AskedForReview", "askedForReview", nullptr, &G::askedForReview, 0, false, false, StoredRange::None},
        {"Sound", "sound", nullptr, &G::sound, 0, true, false, StoredRange::None},
        {"MagnetLevel", "magnetLevel", &G::magnetLevel, nullptr, 0, false, true, StoredRange::Level},
        {"CheeseLevel", "cheeseLevel", &G::cheeseLevel, nullptr, 0, false, true, StoredRange::Level},
        {"Radar", "radar", &G::radar, nullptr, 0, false, true, StoredRange::Level},
        {"PlatformFuelBonus", "platformFuelBonus", &G::platformFuelBonus, nullptr, 0, false, true, StoredRange::Level},
        {"TotalCashAllDays", "totalCashAllDays", &G::totalCashAllDays, nullptr, 0, false, true, StoredRange::Counter},
        {"TotalFlightTime", "totalFlightTime", &G::totalFlightTime, nullptr, 0, false, true, StoredRange::Counter},
        {"TotalCoinsCollected", "totalCoinsCollected", &G::totalCoinsCollected, nullptr, 0, false, true,
         StoredRange::Counter},
        {"TotalPlatformsHit", "totalPlatformsHit", &G::totalPlatformsHit, nullptr, 0, false, true,
         StoredRange::Counter},
        {"CoinsCollectedAllTime", "coinsCollectedAllTime", &G::coinsCollectedAllTime, nullptr, 0, false, false,
         StoredRange::Counter},
        {"PlatformBouncesAllTime", "platformBouncesAllTime", &G::platformBouncesAllTime, nullptr, 0, false, false,
         StoredRange::Counter},
        {"CrashLandingsAllTime", "crashLandingsAllTime", &G::crashLandingsAllTime, nullptr, 0, false, false,
         StoredRange::Counter},
        {"PerfectLandingsAllTime", "perfectLandingsAllTime", &G::perfectLandingsAllTime, nullptr, 0, false, false,
         StoredRange::Counter},
        {"GlidersUsedAllTime", "glidersUsedAllTime", &G::glidersUsedAllTime, nullptr, 0, false, false,
         StoredRange::Counter},
        {"BoostUsedAllTime", "boostUsedAllTime", &G::boostUsedAllTime, nullptr, 0, false, false, StoredRange::Counter},
        {"DidBounce", "didBounce", nullptr, &G::didBounce, 0, false, false, StoredRange::None},
    }};
    return fields;
}
