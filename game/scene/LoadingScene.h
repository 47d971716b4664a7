#pragma once
// The loading scene: a title, a bar and a percentage while the game scene loads.
#include "platform/scene/Scene.h"

// Builds and ends the building of the loading scene (it is small: it is built at once).
void BuildLoadingScene(eng::Scene& scene);
