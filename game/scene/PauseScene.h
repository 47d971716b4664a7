#pragma once
// The pause overlay and the settings panel, two screens on one canvas of their own above every other.
#include "platform/scene/Scene.h"

class Launch;
class PauseMenu;

PauseMenu& BuildPauseAndSettings(eng::Scene& scene, Launch& launch);
