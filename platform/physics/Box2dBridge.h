#pragma once
// What the physics layer's world, bodies, colliders and joints share over Box2D (private to
// platform/physics/): the one conversion between world units and Box2D metres, the guards that keep
// values Box2D cannot hold away from it, and what the world keeps beside Box2D's own world.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/TriggerGrid.h"

namespace eng {
namespace physics_detail {

inline constexpr float kInv = 1.0f / kUnitsPerMetre;
inline b2Vec2 ToB2(Vec2 v) { return {v.x * kInv, v.y * kInv}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }
inline b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }
inline b2Fixture* AsFixture(void* p) { return static_cast<b2Fixture*>(p); }

// Box2D asserts, and so ends the game, on a non-finite value and on a shape without area; it also
// loses all precision far out. Such values come only from a fault upstream or a hand-made script,
// so each entry point drops them with a log line and the body keeps its last good state.
inline constexpr float kMaxCoordinate = 1e7f;  // units: a thousand skies high, still exact to a foot
inline constexpr float kMinExtent = 0.01f;     // units: smaller shapes have no area Box2D can weigh
inline bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
inline bool Usable(Vec2 v) { return Usable(v.x) && Usable(v.y); }
// Logs that `what` was refused (the first 20 times in a run, so that a fault repeated every step
// cannot flood the log) and returns true.
bool Refuse(const char* what, Vec2 v);
// True (after logging) when `v` must not reach Box2D.
inline bool Bad(const char* what, Vec2 v) { return !Usable(v) && Refuse(what, v); }
inline bool Bad(const char* what, Vec2 p, float degrees) {
    return (!Usable(p) || !std::isfinite(degrees)) && Refuse(what, p);
}

// Gathers the sensor overlaps Box2D begins during a step, to be dispatched after it.
class TriggerListener : public b2ContactListener {
public:
    std::vector<PhysicsWorld::TriggerPair> entries;
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        auto* ca = reinterpret_cast<Collider*>(a->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider*>(b->GetUserData().pointer);
        if (ca && cb) entries.push_back({ca, cb});
    }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0, kGravity* physics_detail::kInv)};
    physics_detail::TriggerListener listener;
    TriggerGrid triggers;
    std::vector<RigidBody*> bodies;
    std::vector<SpringJoint*> springs;
    // The static triggers each moving body touched at the last test, ascending ids: what Box2D keeps
    // as its touching sensor contacts.
    std::unordered_map<RigidBody*, std::vector<std::uint32_t>> touching;
    std::vector<std::uint32_t> scratch;
    Impl() { world.SetContactListener(&listener); }
};

}  // namespace eng
