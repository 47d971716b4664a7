#pragma once
// The views around the flight: the main menu, the end-of-game screen with its summary and story,
// the camera wipe between them, and the goals high in the sky (the Moon, Mars and the radar).
#include "platform/scene/Scene.h"

class Launch;

// The Moon and Mars triggers and the radar that points to Mars.
void BuildGoals(eng::Scene& scene, Launch& launch, eng::SceneObject& mouse);
// The main menu: its camera (on at start), title, new game, continue (hidden) and the sound button.
void BuildMainMenu(eng::Scene& scene, Launch& launch);
// The end-of-game view: its camera (off), the ending story box and the summary panel (hidden), and
// the "CamTransition" object that wipes to it.
void BuildGameCompleteScreen(eng::Scene& scene, Launch& launch);
