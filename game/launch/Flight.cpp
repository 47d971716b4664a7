// Flight: the tank, and the physics step of the launched mouse.
#include "game/launch/Launch.h"
#include "game/state/GameManager.h"

void Launch::SetFuel() {
    float full = baseFuel + static_cast<float>(GameManager::fuelPack);
    if (fuelBar) {
        fuelBar->SetMax(full);
        fuelBar->SetValue(full);
    }
    currentfuel = full;
}

void Launch::PhysicsStep() {}
