#pragma once
// The look of Tobin Mouse and his gear, drawn as vector shapes in the mouse's local space
// (units; the body's box is 6 x 7.6 around the pivot).
#include "platform/scene/Scene.h"

class Launch;

// Adds the mouse's visual children and wires the visual references of `launch`.
void BuildMouseArt(eng::SceneObject& mouse, Launch& launch);
