#pragma once
// Builds the game scene: every object, its tuning and its references.
#include <functional>

#include "platform/scene/Scene.h"

class Launch;

struct GameSceneRefs {
    Launch* launch = nullptr;
    eng::SceneObject* mouse = nullptr;
    eng::SceneObject* mainCam = nullptr;
};

// Builds the scene's objects, the item field included, reporting how far it has got (0 to 1). It
// opens on the main menu. The caller ends the building (scene.Begin(): the created hooks run, on
// the game thread); the first frame then starts the scene and loads the saved game.
GameSceneRefs BuildGameScene(eng::Scene& scene, const std::function<void(float)>& progress = {});
