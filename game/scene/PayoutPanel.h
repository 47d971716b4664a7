#pragma once
// The flight report shown when a round ends: the round's facts, the figures that count up to the
// payout, the landing verdict and the collect button.
#include "platform/scene/Scene.h"

class Launch;

// Builds the report as a hidden child of the flight view's canvas object `mainUi` and points the
// controller's payout fields at its parts.
void BuildPayoutPanel(eng::Scene& scene, Launch& launch, eng::SceneObject& mainUi);
