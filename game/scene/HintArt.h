#pragma once
// The first-time hints and the story boxes: the hand pointers (children of the flight camera, so
// they stay in view), the out-of-fuel warning and the two chat boxes with Tobin's face.
#include "platform/Scene.h"

class Launch;

// The hands on `mainCam`, the warning and the opening story box on the flight canvas `mainUi`.
void BuildHints(eng::Scene& scene, Launch& launch, eng::SceneObject& mainCam, eng::SceneObject& mainUi);
// The ending story box, on a canvas of its own over every view.
void BuildEndingStoryBox(eng::Scene& scene, Launch& launch);
