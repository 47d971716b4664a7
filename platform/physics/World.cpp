// The physics world: the fixed step (springs, Box2D's solver, bodies written back to their
// transforms), the trigger entries gathered during it, and the queries.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/Box2dBridge.h"

namespace eng {
using namespace physics_detail;

namespace physics_detail {
bool Refuse(const char* what, Vec2 v) {
    static int logged = 0;
    if (logged < 20) {
        ++logged;
        Log::Write(std::string("physics: ignored ") + what + " (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                   "): not a value the world can hold");
    }
    return true;
}
}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

namespace {

// Moves shorter than this (metres; 8 world units) cannot jump over any trigger of the game.
constexpr float kSweepMinMove = 8.0f / kUnitsPerMetre;

b2Fixture* SolidFixture(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return f;
    return body->GetFixtureList();
}

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

bool Moving(const b2Body* body) {
    return body && body->GetType() == b2_dynamicBody && body->IsEnabled() && body->IsAwake() && body->GetFixtureList();
}

void AddEntry(std::vector<PhysicsWorld::TriggerPair>& entries, Collider* trigger, Collider* body) {
    bool known = std::any_of(entries.begin(), entries.end(), [&](const PhysicsWorld::TriggerPair& p) {
        return (p.a == trigger && p.b == body) || (p.b == trigger && p.a == body);
    });
    if (!known) entries.push_back({trigger, body});
}

}  // namespace

// A body that moves far in one step can pass a trigger completely between two steps, and overlaps
// are only seen at the ends of a step. Such passes are found by casting the body's path.
struct PhysicsWorld::Sweep {
    RigidBody* rb;
    b2Body* body;
    b2Vec2 from;
    std::vector<void*> touching;              // Box2D sensors overlapped before the step
    std::vector<std::uint32_t> touchingGrid;  // static triggers overlapped before the step
};

void PhysicsWorld::Step(float seconds) {
    for (SpringJoint* s : impl_->springs) s->Apply(seconds);

    std::vector<Sweep> sweeps;
    for (RigidBody* rb : impl_->bodies) {
        b2Body* body = AsBody(rb->handle());
        if (!Moving(body)) continue;
        Sweep s{rb, body, body->GetPosition(), {}, {}};
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (!c->IsTouching()) continue;
            b2Fixture* other = c->GetFixtureA()->GetBody() == body ? c->GetFixtureB() : c->GetFixtureA();
            if (other->IsSensor()) s.touching.push_back(other);
        }
        if (auto it = impl_->touching.find(rb); it != impl_->touching.end()) s.touchingGrid = it->second;
        sweeps.push_back(std::move(s));
    }

    // Box2D reports a sensor in the step after the one that brought the shapes together (its contacts
    // are updated before the solver moves anything); static triggers are tested the same way, so an
    // entry comes in the same step as it always has.
    for (RigidBody* rb : impl_->bodies) TouchStaticTriggers(rb);

    impl_->world.Step(seconds, 8, 3);

    for (const Sweep& s : sweeps) SweepTriggers(s);

    for (RigidBody* rb : impl_->bodies) {
        b2Body* body = AsBody(rb->handle());
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
        rb->GetTransform().SetFromPhysics(FromB2(body->GetPosition()), body->GetAngle() / kDegToRad);
    }
}

void PhysicsWorld::TouchStaticTriggers(RigidBody* rb) {
    b2Body* body = AsBody(rb->handle());
    if (!body || body->GetType() != b2_dynamicBody || !body->IsEnabled()) {
        ForgetTouches(rb);
        return;
    }
    // A body asleep keeps its contacts as they were, as in Box2D.
    if (!body->IsAwake() || !body->GetFixtureList()) return;
    std::vector<std::uint32_t>& before = impl_->touching[rb];
    std::vector<std::uint32_t> now;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* mine = ColliderOf(f);
        if (!mine) continue;
        if (beforeLookup_) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            beforeLookup_(FromB2(box.lowerBound), FromB2(box.upperBound));
        }
        impl_->triggers.Overlapping(*f->GetShape(), body->GetTransform(), impl_->scratch);
        for (std::uint32_t id : impl_->scratch) {
            if (!std::binary_search(before.begin(), before.end(), id))
                AddEntry(impl_->listener.entries, impl_->triggers.Owner(id), mine);
            now.push_back(id);
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    before.swap(now);
}

void PhysicsWorld::ForgetTouches(RigidBody* body) { impl_->touching.erase(body); }

void PhysicsWorld::SweepTriggers(const Sweep& s) {
    b2Body* body = s.body;
    const b2Vec2 from = s.from;
    const b2Vec2 to = body->GetPosition();
    b2Vec2 move = to - from;
    float length = move.Length();
    if (length < kSweepMinMove) return;
    b2Fixture* solid = SolidFixture(body);
    Collider* bodyCollider = ColliderOf(solid);
    if (!bodyCollider) return;

    // Three rays along the path: the centre line and the body's two sides.
    // The fixture's own AABB spans the whole step's sweep; the body's end pose is what counts here.
    b2AABB box;
    solid->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    b2Vec2 extent = box.GetExtents();
    b2Vec2 side(-move.y / length, move.x / length);
    float halfWidth = std::fabs(side.x) * extent.x + std::fabs(side.y) * extent.y;

    auto& entries = impl_->listener.entries;
    // Static triggers, from the grid. One touched before the step was reported when the touch
    // began; one whose box still meets the body's box at the end of the step is left to the next
    // step's overlap test.
    if (beforeLookup_) {
        b2Vec2 pad(halfWidth, halfWidth);
        beforeLookup_(FromB2(b2Min(from, to) - pad), FromB2(b2Max(from, to) + pad));
    }
    std::vector<std::uint32_t>& hits = impl_->scratch;
    hits.clear();
    for (float k : {0.0f, 1.0f, -1.0f}) {
        b2Vec2 offset = halfWidth * k * side;
        impl_->triggers.AlongSegment(from + offset, to + offset, hits);
    }
    for (std::uint32_t id : hits) {
        if (std::binary_search(s.touchingGrid.begin(), s.touchingGrid.end(), id)) continue;
        if (b2TestOverlap(impl_->triggers.Box(id), box)) continue;
        AddEntry(entries, impl_->triggers.Owner(id), bodyCollider);
    }

    // Sensors that Box2D still holds (triggers on moving bodies).
    struct Hits : b2RayCastCallback {
        std::vector<b2Fixture*> sensors;
        b2Body* self;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            if (f->IsSensor() && f->GetBody() != self && std::find(sensors.begin(), sensors.end(), f) == sensors.end())
                sensors.push_back(f);
            return 1;  // keep going: every trigger along the path
        }
    } sensorHits;
    sensorHits.self = body;
    for (float k : {0.0f, 1.0f, -1.0f}) {
        b2Vec2 offset = halfWidth * k * side;
        impl_->world.RayCast(&sensorHits, from + offset, to + offset);
    }
    for (b2Fixture* sensor : sensorHits.sensors) {
        if (std::find(s.touching.begin(), s.touching.end(), sensor) != s.touching.end()) continue;
        b2AABB sensorBox;
        sensor->GetShape()->ComputeAABB(&sensorBox, sensor->GetBody()->GetTransform(), 0);
        if (b2TestOverlap(sensorBox, box)) continue;
        if (Collider* c = ColliderOf(sensor)) AddEntry(entries, c, bodyCollider);
    }
}

std::vector<PhysicsWorld::TriggerPair> PhysicsWorld::TakeTriggerEntries() {
    std::vector<TriggerPair> out;
    out.swap(impl_->listener.entries);
    return out;
}

std::vector<Collider*> PhysicsWorld::CollidersAt(Vec2 worldPoint) const {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) hits.push_back(reinterpret_cast<Collider*>(f->GetUserData().pointer));
            return true;
        }
    } q;
    if (Bad("a query point", worldPoint)) return {};
    q.p = ToB2(worldPoint);
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(0.001f, 0.001f);
    box.upperBound = q.p + b2Vec2(0.001f, 0.001f);
    impl_->world.QueryAABB(&q, box);
    std::vector<std::uint32_t> ids;
    impl_->triggers.Containing(q.p, ids);
    for (std::uint32_t id : ids) q.hits.push_back(impl_->triggers.Owner(id));
    return q.hits;
}

void PhysicsWorld::TriggersIn(Vec2 min, Vec2 max, std::vector<Collider*>& out) const {
    out.clear();
    b2AABB box;
    box.lowerBound = ToB2(min);
    box.upperBound = ToB2(max);
    std::vector<std::uint32_t>& ids = impl_->scratch;
    impl_->triggers.InBox(box, ids);
    for (std::uint32_t id : ids) out.push_back(impl_->triggers.Owner(id));
}

}  // namespace eng
