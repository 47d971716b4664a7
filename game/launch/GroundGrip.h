#pragma once
// The ground's hold on a landing mouse: while its body touches the ground it is slowed by the
// grass's drag and may not rise faster than a small hop, and a fast spin is damped hard wherever it
// is, so that a fall or a slide ends at rest soon after the first contact instead of tumbling on.
// A slow turn is left alone, so that a mouse toppling off a corner falls flat at once. In flight
// it does nothing: nothing there spins the mouse, and nothing is slowed.
#include <limits>

#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class Launch;

class GroundGrip : public eng::Behaviour {
public:
    eng::RigidBody* body = nullptr;
    Launch* launch = nullptr;  // an e-boost fired from the ground is not held down
    // Set in the scene (game/scene/Tuning.h has the values and their reasons); the defaults hold
    // nothing back.
    float groundDrag = 0;                                       // linear damping of a slide, 1/s
    float slideSpeed = 0;                                       // units/s: faster, touching, is a slide
    float airDrag = 0;                                          // linear damping otherwise, 1/s
    float maxHop = std::numeric_limits<float>::infinity();      // the fastest rise while touching, units/s
    float tumbleSpin = std::numeric_limits<float>::infinity();  // degrees/s: a faster spin is a tumble
    float tumbleDamping = 0.05f;                                // angular damping of a tumble, 1/s
    float turnDamping = 0.05f;                                  // angular damping of a slower turn, 1/s

    void PhysicsStep() override;
};
