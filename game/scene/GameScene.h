#pragma once
// Builds the game scene: every object, its tuning and its references.
#include "platform/Scene.h"

class Launch;

struct GameSceneRefs {
    Launch* launch = nullptr;
    eng::SceneObject* mouse = nullptr;
    eng::SceneObject* mainCam = nullptr;
};

// Builds the scene and ends its building (created hooks run). The first frame starts it.
GameSceneRefs BuildGameScene(eng::Scene& scene);
