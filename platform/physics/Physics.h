#pragma once
// Rigid bodies, collision shapes, triggers and the spring joint, over Box2D: one header for the
// physics layer's face, its parts defined in World.cpp, Bodies.cpp, Colliders.cpp and Joints.cpp
// (what they share of Box2D in Box2dBridge.h, which nothing outside platform/physics/ includes).
//
// The game measures its world in feet and flies at up to 2000 ft/s; Box2D is built for bodies of
// 0.1-10 metres moving at most 2 metres per step. Every value crossing into Box2D is divided by
// kUnitsPerMetre (and multiplied back on the way out), so game code only ever sees world units:
// positions and velocities in units and units/s, forces in mass x units/s^2, impulses in
// mass x units/s. Gravity is -9.81 x gravity scale units/s^2.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace eng {

inline constexpr float kUnitsPerMetre = 32.0f;
inline constexpr float kGravity = -9.81f;  // units/s^2 at gravity scale 1

class RigidBody;
class Collider;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `seconds`: springs, the solver, then bodies written back to transforms.
    void Step(float seconds);
    // Trigger overlaps that began during the last step, in the order Box2D found them.
    struct TriggerPair {
        Collider* a;
        Collider* b;
    };
    std::vector<TriggerPair> TakeTriggerEntries();
    // Colliders whose shape contains the world point.
    std::vector<Collider*> CollidersAt(Vec2 worldPoint) const;
    // Shown static triggers whose box meets the world box, in the order they were made.
    void TriggersIn(Vec2 min, Vec2 max, std::vector<Collider*>& out) const;
    // Called with every world box in which the trigger test is about to look at static triggers, so
    // that whatever moves them lazily (the idle animation) can bring them up to date first.
    void SetBeforeTriggerLookup(std::function<void(Vec2 min, Vec2 max)> hook) { beforeLookup_ = std::move(hook); }
    // A body changed kind or was switched off: as Box2D drops its contacts, it touches no trigger.
    void ForgetTouches(RigidBody* body);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    struct Sweep;
    void TouchStaticTriggers(RigidBody* rb);
    void SweepTriggers(const Sweep& sweep);
    std::unique_ptr<Impl> impl_;
    std::function<void(Vec2, Vec2)> beforeLookup_;
};

enum class BodyType { Static, Kinematic, Dynamic };

// A body on the object it is attached to. Its colliders are the Collider components of the same
// object. Position and rotation follow the object's transform both ways.
class RigidBody : public Component {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& o);
    ~RigidBody() override;
    ENG_CLONEABLE(RigidBody)

    // Settings: they take effect when the body is made (as the component is added), through the
    // setters below, or all at once through ApplySettings after changing the fields.
    BodyType type = BodyType::Dynamic;
    float mass = 1;  // mass units; impulse / mass = change of velocity
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;

    void ApplySettings();

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);       // wakes the body
    float AngularVelocity() const;  // degrees/s
    void SetAngularVelocity(float degPerSecond);
    // A force applied for the coming physics step only.
    void AddForce(Vec2 force);
    // An instantaneous change of momentum.
    void AddImpulse(Vec2 impulse);
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return type == BodyType::Kinematic; }
    void SetGravityScale(float scale);
    float GravityScale() const { return gravityScale; }
    bool IsAwake() const;
    void WakeUp();
    // Whether a solid shape of this body touches a solid shape of another (as of the last step):
    // the body stands, lies or leans on something. Triggers do not count.
    bool TouchesSolid() const;
    // Puts the body (and its object) at a world position at once, and wakes it.
    void SetPosition(Vec2 p);
    Vec2 Position() const;

    void OnAttached() override;
    void OnActiveChanged(bool active) override;
    void OnTransformChanged() override;
    void OnDestroyed() override;

    void* handle() const { return body_; }
    void RebuildFixtures();

private:
    void Create();
    void DestroyBody();
    void* body_ = nullptr;  // b2Body*
};

enum class ShapeKind { Circle, Box, Polygon };

// A collision shape, or a trigger when `isTrigger` is set. On an object without a RigidBody the
// engine gives it a static body of its own.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;
    ENG_CLONEABLE(Collider)

    static Collider& AddCircle(SceneObject& o, float radius, Vec2 offset = {}, bool trigger = false);
    static Collider& AddBox(SceneObject& o, Vec2 size, Vec2 offset = {}, bool trigger = false);
    static Collider& AddPolygon(SceneObject& o, std::vector<Vec2> points, bool trigger = false);

    ShapeKind kind = ShapeKind::Circle;
    float radius = 0.5f;
    Vec2 size{1, 1};
    Vec2 offset{};
    std::vector<Vec2> points;  // convex, counter-clockwise, at most 8
    bool isTrigger = false;
    float friction = 0.6f;
    float restitution = 0.0f;

    void OnAttached() override;
    void OnActiveChanged(bool active) override;
    void OnTransformChanged() override;
    void OnDestroyed() override;

    // The static body of a solid collider without a RigidBody, or nullptr.
    void* OwnBody() const { return ownBody_; }
    // A trigger without a RigidBody lives in the physics world's trigger grid, not in Box2D.
    bool InTriggerGrid() const { return gridId_ != kNoGridId; }
    void AttachTo(void* body);  // used by RigidBody when it makes its fixtures
    void Detach();

private:
    static constexpr std::uint32_t kNoGridId = 0xFFFFFFFFu;
    bool HasArea() const;  // false, with a log line, for a shape no physics can hold
    void AddToGrid();
    void RemoveFromGrid();
    void* ownBody_ = nullptr;  // b2Body*
    std::uint32_t gridId_ = kNoGridId;
    void* fixture_ = nullptr;  // b2Fixture*
    void* body_ = nullptr;     // the body the fixture is on
};

// Pulls its object's body toward the connected body's position like a spring with rest length
// zero: force = -k x - c v, with k and c from the frequency and damping ratio and the body's mass.
class SpringJoint : public Component {
public:
    ENG_CLONEABLE(SpringJoint)
    RigidBody* connectedBody = nullptr;  // the anchor
    float frequency = 1.67f;             // Hz
    float dampingRatio = 0;              // 0 = none, 1 = critical
    bool enabled = true;

    void OnAttached() override;
    void OnDestroyed() override;
    void Apply(float step);
};

}  // namespace eng
