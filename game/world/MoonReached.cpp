/*
 * Filters trigger contacts down to objects tagged MouseTag, then logs the arrival and notifies
 * whichever of two optional receivers are set.
 */
#include "game/world/MoonReached.h"

#include "game/launch/Launch.h"
#include "game/presentation/MilestoneBanner.h"
#include "platform/core/Log.h"

void MoonReached::TriggerEntered(eng::Collider& other) {
    if (other.Object().tag != "MouseTag") return;
    eng::Log::Write("Reached The Moon");
    if (mouseLaunch) mouseLaunch->CheckAchievement("ReachMoon", 100, 100);
    if (banner) banner->Show(MilestoneBanner::Kind::Moon, "Reached The Moon");
}
