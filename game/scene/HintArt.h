#pragma once
// The first-time hints and the story boxes: the hand pointers (children of the flight camera, so
// they stay in view), the out-of-fuel warning and the two chat boxes with Tobin's face.
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class Launch;

// The hands on `mainCam`, the warning and the opening story box on the flight canvas `mainUi`.
void BuildHints(eng::Scene& scene, Launch& launch, eng::SceneObject& mainCam, eng::SceneObject& mainUi);
// A story box: a rounded panel with Tobin's face at its left and the typed text (`text`, named
// `textName`) wrapped in the rest; hidden until a story is typed into it.
eng::SceneObject& BuildStoryBox(eng::SceneObject& parent, const char* name, const char* textName, eng::Vec2 anchor,
                                eng::Vec2 pos, eng::Text*& text);
