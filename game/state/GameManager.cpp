/*
 * Returns the one process-wide record to its starting values in memory only; the store is not
 * touched.
 */
#include "game/state/GameManager.h"

// Each value repeats the field's initializer in the header and, for saved fields, the absent value
// in SavedRecordFields, so change them together.
void GameManager::ResetToInitial() {
    money = 0;
    moneyCollectedThisRound = 0;
    days = 1;
    bandLevel = 1;
    eBoost = 0;
    glider = 0;
    heightMultiplier = 1;
    fuelPack = 0;
    leftRocketPackReduction = 1;
    rightRocketPackReduction = 1;
    googles = 0;
    magnetLevel = 0;
    cheeseLevel = 0;
    radar = 0;
    platformFuelBonus = 0;
    gameStarted = false;
    firstGame = true;
    firstEBoost = true;
    firstGlider = true;
    firstLowFuel = true;
    askedForReview = false;
    totalFlightTime = 0;
    totalCashAllDays = 0;
    totalCoinsCollected = 0;
    totalPlatformsHit = 0;
    // Launch::ResetStoredGame leaves these lifetime counters alone.
    coinsCollectedAllTime = 0;
    platformBouncesAllTime = 0;
    crashLandingsAllTime = 0;
    perfectLandingsAllTime = 0;
    glidersUsedAllTime = 0;
    boostUsedAllTime = 0;
    didBounce = false;
    sound = true;
}
