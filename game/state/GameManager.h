#pragma once
// The game-state record: the player's cash, the day, every upgrade level, the first-time flags, the
// statistics of this game, the lifetime counters and the sound switch. One record for the whole
// process; every behaviour reads and writes its fields by name. All numbers are doubles, levels and
// counts included: levels are compared by exact equality, so they only take whole values.
struct GameManager {
    static inline double money = 0;
    static inline double moneyCollectedThisRound = 0;
    static inline double days = 1;
    static inline double bandLevel = 1;
    static inline double eBoost = 0;
    static inline double glider = 0;
    static inline double heightMultiplier = 1;  // 1 + Height levels: each lengthens the band's reach
    static inline double fuelPack = 0;
    static inline double leftRocketPackReduction = 1;
    static inline double rightRocketPackReduction = 1;
    static inline double googles = 0;
    static inline double magnetLevel = 0;
    static inline double cheeseLevel = 0;
    static inline double radar = 0;
    static inline double platformFuelBonus = 0;
    static inline bool gameStarted = false;
    static inline bool firstGame = true;
    static inline bool firstEBoost = true;
    static inline bool firstGlider = true;
    static inline bool firstLowFuel = true;
    static inline bool askedForReview = false;
    static inline double totalFlightTime = 0;
    static inline double totalCashAllDays = 0;
    static inline double totalCoinsCollected = 0;
    static inline double totalPlatformsHit = 0;
    static inline double coinsCollectedAllTime = 0;
    static inline double platformBouncesAllTime = 0;
    static inline double crashLandingsAllTime = 0;
    static inline double perfectLandingsAllTime = 0;
    static inline double glidersUsedAllTime = 0;
    static inline double boostUsedAllTime = 0;
    static inline bool didBounce = false;
    static inline bool sound = true;

    // Puts every field back to the values of a fresh installation (a new process, or a test).
    static void ResetToInitial();
};
