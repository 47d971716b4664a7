#pragma once
// The upgrade screen between flights: its camera, the cash and day header, the twelve item cards,
// the launch button and the home button.
#include "platform/scene/Scene.h"

class Launch;

// Builds the screen (its camera hidden) and points the controller at it: launch.items in card
// order, launch.UpgradeCam and launch.LaunchButton. It also binds the payout panel's collect button
// to the screen, so build the payout panel first.
void BuildUpgradeScreen(eng::Scene& scene, Launch& launch);
