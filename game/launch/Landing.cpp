// Landing: the flight ends in the first frame in which the mouse's body has come to rest on
// something.
#include "game/launch/Launch.h"

void Launch::LandingTest() {
    if (!rb || collecting) return;
    eng::Vec2 v = rb->Velocity();
    // At rest: a sleeping body, whose velocity is exactly zero; a mouse still sliding at 0.001
    // units per second is flying.
    if (v.x * v.x + v.y * v.y >= 1e-10f) return;
    // A power can stop the mouse dead in the air (a glider opened with no sideways speed): that is
    // not a landing. Only a mouse the physics has seen standing still on something has landed.
    if (GetScene().StepCount() <= velocitySetAtStep || !rb->TouchesSolid()) return;
    for (eng::SceneObject* hand : {leftHand, rightHand, swipeDownHand, swipeUpHand})
        if (hand) hand->SetActive(false);
    if (collectButton) collectButton->interactable = true;
    collecting = true;
    SwitchMusic(completeMusic, false);
    CollectingPanelDisplayResult();
}
