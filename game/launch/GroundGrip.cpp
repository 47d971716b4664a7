#include "game/launch/GroundGrip.h"

void GroundGrip::PhysicsStep() {
    if (!body) return;
    // Contacts are those of the last physics step: the touch that has just struck the ground is
    // seen in the step after the strike, before the body has risen far.
    const bool touching = body->TouchesSolid();
    body->SetDamping(touching ? groundDrag : airDrag, body->angularDamping);
    if (!touching) return;
    const eng::Vec2 v = body->Velocity();
    if (v.y > maxHop) body->SetVelocity({v.x, maxHop});
}
