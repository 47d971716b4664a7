#include "game/launch/GroundGrip.h"

#include <cmath>

#include "game/launch/Launch.h"

void GroundGrip::PhysicsStep() {
    if (!body) return;
    // Contacts are those of the last physics step: the touch that has just struck the ground is
    // seen in the step after the strike, before the body has risen far.
    const bool touching = body->TouchesSolid();
    const bool tumbling = std::fabs(body->AngularVelocity()) > tumbleSpin;
    // The drag stops a slide; a mouse toppling off a corner moves its middle only slowly, and that
    // is left to fall.
    const bool sliding = touching && body->Velocity().Length() > slideSpeed;
    body->SetDamping(sliding ? groundDrag : airDrag, tumbling ? tumbleDamping : turnDamping);
    if (!touching || (launch && launch->usingEboost)) return;
    const eng::Vec2 v = body->Velocity();
    if (v.y > maxHop) body->SetVelocity({v.x, maxHop});
}
