#include "game/world/GameComplete.h"

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/core/Log.h"

void GameComplete::TriggerEntered(eng::Collider& other) {
    if (other.Object().tag != "MouseTag" || !mouseLaunch) return;
    // Once the game is ending the mouse may still drift out of Mars and back in before the ending
    // takes it home; that is not a second win (a second wipe, sequence and set of scores).
    if (mouseLaunch->collecting) return;
    eng::Log::Write("Game Won!");
    mouseLaunch->CheckAchievement("GameComplete", 100, 100);
    if (GameManager::days <= 10) mouseLaunch->CheckAchievement("TenDays", 100, 100);
    if (!GameManager::didBounce) mouseLaunch->CheckAchievement("NoBounce", 100, 100);
    mouseLaunch->CompleteGame();
}
