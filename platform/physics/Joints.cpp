// The spring joint: a force toward the anchor each physics step, before the solver runs.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Box2dBridge.h"

namespace eng {
using namespace physics_detail;

void SpringJoint::OnAttached() { GetScene().Physics().impl().springs.push_back(this); }

void SpringJoint::OnDestroyed() {
    auto& springs = GetScene().Physics().impl().springs;
    springs.erase(std::remove(springs.begin(), springs.end(), this), springs.end());
}

void SpringJoint::Apply(float /*step*/) {
    if (!enabled || !connectedBody || !Object().ActiveInHierarchy()) return;
    auto* rb = Object().Get<RigidBody>();
    if (!rb || rb->type != BodyType::Dynamic) return;
    b2Body* body = AsBody(rb->handle());
    if (!body || !body->IsAwake()) return;  // a body asleep in the pouch stays asleep
    const float omega = 2.0f * 3.14159265f * frequency;
    const float k = rb->mass * omega * omega;
    const float c = 2.0f * rb->mass * dampingRatio * omega;
    Vec2 x = rb->Position() - connectedBody->Position();
    Vec2 v = rb->Velocity() - connectedBody->Velocity();
    Vec2 force = x * (-k) - v * c;
    body->ApplyForceToCenter(ToB2(force), false);
}

}  // namespace eng
