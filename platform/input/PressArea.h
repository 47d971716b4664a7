#pragma once
// A press shape: a box in its object's local space that takes pointer and touch presses the way a
// collision shape does, without being one. For a character whose drawing reaches past its physics
// body (ears, a tail), so that a press anywhere on what the player sees counts, while the body that
// collides stays as small as the physics wants it.
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace eng {

class PressArea : public Component {
public:
    ENG_CLONEABLE(PressArea)
    // Corners in the object's local units (turned and scaled with it).
    Vec2 min{-0.5f, -0.5f};
    Vec2 max{0.5f, 0.5f};
    // The gamepad's A presses this object (while no screen takes the pad and a camera that is on
    // shows it), and letting go of A releases it: one such object in a scene, the one the player
    // grabs.
    bool takesPad = false;

    bool Contains(Vec2 worldPoint) const;

    void OnAttached() override;
    void OnDestroyed() override;
};

}  // namespace eng
