// Rigid bodies: a Box2D body on a scene object, its mass as the game sets it, and its position
// and rotation following the object's transform both ways.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/Box2dBridge.h"

namespace eng {
using namespace physics_detail;

// Copies the settings but not body_, which belongs to the original; the copy gets a body of its
// own from Create when it is attached.
RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      type(o.type),
      mass(o.mass),
      gravityScale(o.gravityScale),
      linearDamping(o.linearDamping),
      angularDamping(o.angularDamping),
      fixedRotation(o.fixedRotation) {}

// Does nothing if OnDestroyed has already taken the body down, since body_ is null by then.
RigidBody::~RigidBody() { DestroyBody(); }

static b2BodyType ToB2Type(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        default: return b2_dynamicBody;
    }
}

void RigidBody::OnAttached() { Create(); }

void RigidBody::Create() {
    auto& impl = GetScene().Physics().impl();
    b2BodyDef def;
    def.type = ToB2Type(type);
    Vec3 p = GetTransform().Position();
    // When Bad turns the transform down, the definition keeps Box2D's defaults: the origin, at
    // angle 0.
    if (!Bad("a body's position", p.xy(), GetTransform().Rotation())) {
        def.position = ToB2(p.xy());
        def.angle = GetTransform().Rotation() * kDegToRad;
    }
    def.gravityScale = gravityScale;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.fixedRotation = fixedRotation;
    def.bullet = true;  // fast through thin platforms
    def.enabled = Object().ActiveInHierarchy();
    b2Body* body = impl.world.CreateBody(&def);
    // Must be set before RebuildFixtures, which returns at once without a body.
    body_ = body;
    impl.bodies.push_back(this);
    RebuildFixtures();
}

void RigidBody::RebuildFixtures() {
    b2Body* body = AsBody(body_);
    if (!body) return;
    for (auto& c : Object().Components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) col->AttachTo(body_);
    // Box2D derives mass from density; the game sets mass directly, so scale what Box2D found.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0) {
        // The centre of mass stays where the shapes put it, and the inertia scales with the mass:
        // if Box2D found mass 4 and inertia 2 and the game wants mass 1, the factor is 0.25 and
        // the inertia becomes 0.5.
        float factor = mass / md.mass;
        md.I *= factor;
        md.mass = mass;
    } else {
        // No mass to scale from, so dividing is out; the mass is put at the body's origin with a
        // small made-up inertia, 0.2 for a mass of 2.
        md.mass = mass;
        md.center = b2Vec2(0, 0);
        md.I = mass * 0.1f;
    }
    if (body->GetType() == b2_dynamicBody) body->SetMassData(&md);
}

// Pushes the public settings to the live body after the game has changed them.
void RigidBody::ApplySettings() {
    b2Body* body = AsBody(body_);
    if (!body) return;
    // Compared before SetType, after which the types would always match. Box2D drops a body's
    // contacts when its type changes, so the touches kept for it go too.
    if (body->GetType() != ToB2Type(type)) GetScene().Physics().ForgetTouches(this);
    body->SetType(ToB2Type(type));
    body->SetGravityScale(gravityScale);
    body->SetLinearDamping(linearDamping);
    body->SetAngularDamping(angularDamping);
    body->SetFixedRotation(fixedRotation);
    // Comes after SetType and SetFixedRotation, since both make Box2D work out the mass from
    // density again, which would undo the mass the game set.
    RebuildFixtures();
    body->SetAwake(true);
}

// Can be called repeatedly: body_ is cleared at the end and tested at the start. Colliders let go
// and touches are forgotten while the body still exists, because destroying it frees its fixtures
// as well.
void RigidBody::DestroyBody() {
    if (!body_) return;
    b2Body* body = AsBody(body_);
    for (auto& c : Object().Components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) col->Detach();
    GetScene().Physics().ForgetTouches(this);
    auto& impl = GetScene().Physics().impl();
    impl.world.DestroyBody(body);
    impl.bodies.erase(std::remove(impl.bodies.begin(), impl.bodies.end(), this), impl.bodies.end());
    body_ = nullptr;
}

void RigidBody::OnDestroyed() { DestroyBody(); }

void RigidBody::OnActiveChanged(bool active) {
    if (auto* body = AsBody(body_)) {
        // Brings the body to where the object is now before it is enabled, so it does not collide
        // at an old place.
        if (active) OnTransformChanged();
        if (!active) GetScene().Physics().ForgetTouches(this);
        body->SetEnabled(active);
    }
}

void RigidBody::OnTransformChanged() {
    if (auto* body = AsBody(body_)) {
        Vec3 p = GetTransform().Position();
        // A transform that Bad turns down leaves the body where it was.
        if (Bad("a body's position", p.xy(), GetTransform().Rotation())) return;
        body->SetTransform(ToB2(p.xy()), GetTransform().Rotation() * kDegToRad);
        body->SetAwake(true);
    }
}

Vec2 RigidBody::Velocity() const {
    auto* body = AsBody(body_);
    return body ? FromB2(body->GetLinearVelocity()) : Vec2{};
}
void RigidBody::SetVelocity(Vec2 v) {
    if (Bad("a velocity", v)) return;
    if (auto* body = AsBody(body_)) {
        body->SetLinearVelocity(ToB2(v));
        // Stopping a sleeping body does not wake it.
        if (v.x != 0 || v.y != 0) body->SetAwake(true);
    }
}
float RigidBody::AngularVelocity() const {
    auto* body = AsBody(body_);
    // Box2D turns in radians and the game in degrees, so pi per second reads as 180.
    return body ? body->GetAngularVelocity() / kDegToRad : 0;
}
void RigidBody::SetAngularVelocity(float degPerSecond) {
    if (Bad("a turn rate", {degPerSecond, 0})) return;
    if (auto* body = AsBody(body_)) body->SetAngularVelocity(degPerSecond * kDegToRad);
}
void RigidBody::AddForce(Vec2 force) {
    if (Bad("a force", force)) return;
    if (auto* body = AsBody(body_)) body->ApplyForceToCenter(ToB2(force), true);
}
void RigidBody::AddImpulse(Vec2 impulse) {
    if (Bad("an impulse", impulse)) return;
    if (auto* body = AsBody(body_)) body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}
void RigidBody::SetKinematic(bool kinematic) {
    // The field is set even without a body, so a later Create starts with the right type.
    type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (auto* body = AsBody(body_)) {
        if (body->GetType() != ToB2Type(type)) GetScene().Physics().ForgetTouches(this);
        body->SetType(ToB2Type(type));
        // Box2D keeps a kinematic body moving at the velocity it had; a held body stays put.
        if (kinematic) {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        // Going back to dynamic has Box2D compute the mass from density, so the game's mass must
        // be put back.
        if (!kinematic) RebuildFixtures();
        body->SetAwake(true);
    }
}
void RigidBody::SetGravityScale(float scale) {
    gravityScale = scale;
    if (auto* body = AsBody(body_)) {
        body->SetGravityScale(scale);
        // A sleeping body would not feel the new gravity until something else woke it.
        body->SetAwake(true);
    }
}
bool RigidBody::IsAwake() const {
    auto* body = AsBody(body_);
    return body && body->IsAwake();
}
void RigidBody::WakeUp() {
    if (auto* body = AsBody(body_)) body->SetAwake(true);
}
bool RigidBody::TouchesSolid() const {
    auto* body = AsBody(body_);
    if (!body) return false;
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The list also holds contacts whose bounding boxes merely overlap, hence IsTouching; a
        // contact with a sensor on either side is not solid.
        if (c->IsTouching() && c->IsEnabled() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
            return true;
    }
    return false;
}
void RigidBody::SetPosition(Vec2 p) {
    Vec3 cur = GetTransform().Position();
    // Keeps z, which the physics does not use.
    GetTransform().SetPosition({p.x, p.y, cur.z});  // pushes to the body through the transform
}
Vec2 RigidBody::Position() const {
    auto* body = AsBody(body_);
    return body ? FromB2(body->GetPosition()) : GetTransform().Position().xy();
}

}  // namespace eng
