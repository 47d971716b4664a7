// A new game: the saved progress of this game is deleted and the record starts over. What belongs
// to the player rather than to one game stays: the lifetime counters, the sound switch, whether the
// review was asked for, the first-time hints already seen and the bounce hint ("DidBounce").
#include <string>

#include "game/launch/Launch.h"
#include "game/presentation/Ghost.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ItemManager.h"
#include "platform/store/Prefs.h"

void Launch::ClearGame() {
    ResetStoredGame();
    ResetScene();
}

void Launch::ResetStoredGame() {
    using G = GameManager;
    eng::KeyValueStore& store = eng::Prefs::Store();
    // One transaction: a crash part-way through keeps the old game whole, never a mix of the old
    // items and the new record that Continue would then offer.
    eng::KeyValueStore::Batch batch(store);
    for (const RecordField& f : SavedRecordFields())
        if (f.deletedByNewGame) store.DeleteKey(std::string(f.key));

    for (ItemManager* item : items) {
        if (!item) continue;
        item->count = 0;
        item->IsUnlocked = false;
        item->cost = item->baseCost;
        const std::string& key = item->Object().name;
        store.DeleteKey(key);
        store.DeleteKey(key + "c");
        store.DeleteKey(key + "IsUnlocked");
        item->UpdateDisplayText();
    }

    G::money = 0;
    G::moneyCollectedThisRound = 0;
    G::days = 1;
    G::bandLevel = 1;
    G::eBoost = 0;
    G::glider = 0;
    G::heightMultiplier = 1;
    G::fuelPack = 0;
    G::leftRocketPackReduction = 1;
    G::rightRocketPackReduction = 1;
    G::googles = 0;
    G::magnetLevel = 0;
    G::cheeseLevel = 0;
    G::radar = 0;
    G::platformFuelBonus = 0;

    // The hints keep what the store says: a hint seen once is not shown again in a new game.
    G::firstGame = GetBool("FirstGame", true);
    G::firstEBoost = GetBool("FirstEBoost", true);
    G::firstGlider = GetBool("FirstGlider", true);
    G::firstLowFuel = GetBool("FirstLowFuel", true);

    G::gameStarted = false;
    G::totalFlightTime = 0;
    G::totalCashAllDays = 0;
    G::totalCoinsCollected = 0;
    G::totalPlatformsHit = 0;
    G::didBounce = false;

    // The ghost flies the best flight of this game only.
    Ghost::ForgetBest();
}
