#pragma once
// The hidden templates of the sky's items (coins, money bag, bounce pads, spaceman) and of the
// value label they pop up, set on the launch controller for the field spawner to copy.
#include "platform/scene/Scene.h"

class Launch;

void BuildItemTemplates(eng::Scene& scene, Launch& launch);
