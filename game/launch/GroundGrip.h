#pragma once
// The ground's hold on a landing mouse: while its body touches the ground it is slowed by the
// grass's drag, and it may not rise faster than a small hop, so that a fall or a slide ends at
// rest soon after the first contact instead of tumbling on. In the air it does nothing.
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"

class GroundGrip : public eng::Behaviour {
public:
    eng::RigidBody* body = nullptr;
    float groundDrag = 8;  // linear damping while touching, 1/s
    float airDrag = 0;     // linear damping in the air, 1/s
    float maxHop = 10;     // the fastest rise while touching, units/s

    void PhysicsStep() override;
};
