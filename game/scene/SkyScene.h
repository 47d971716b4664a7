#pragma once
// The sky behind the flight: two leapfrogging sky tiles, the clouds near the ground, the clear
// colour fading from day to space, and the star field of space.
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

// Builds the sky into `scene` (call before scene.Begin()). `mainCam` is the camera object that
// follows the mouse: its height scrolls the tiles. `backgroundCamera` is the camera whose clear
// colour shows the sky or space; it gets the colour fade.
void BuildSky(eng::Scene& scene, eng::SceneObject& mouse, eng::SceneObject& mainCam, eng::Camera& backgroundCamera);
