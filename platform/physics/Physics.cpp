#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/physics/TriggerGrid.h"

namespace eng {
namespace {

constexpr float kInv = 1.0f / kUnitsPerMetre;
b2Vec2 ToB2(Vec2 v) { return {v.x * kInv, v.y * kInv}; }
Vec2 FromB2(b2Vec2 v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }
b2Body* AsBody(void* p) { return static_cast<b2Body*>(p); }

// Box2D asserts, and so ends the game, on a non-finite value and on a shape without area; it also
// loses all precision far out. Such values come only from a fault upstream or a hand-made script,
// so each entry point below drops them with a log line and the body keeps its last good state.
constexpr float kMaxCoordinate = 1e7f;  // units: a thousand skies high, still exact to a foot
constexpr float kMinExtent = 0.01f;     // units: smaller shapes have no area Box2D can weigh
bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool Usable(Vec2 v) { return Usable(v.x) && Usable(v.y); }
bool Refuse(const char* what, Vec2 v) {
    // Bounded, so that a fault repeated every step cannot flood the log.
    static int logged = 0;
    if (logged < 20) {
        ++logged;
        Log::Write(std::string("physics: ignored ") + what + " (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                   "): not a value the world can hold");
    }
    return true;
}
// True (after logging) when `v` must not reach Box2D.
bool Bad(const char* what, Vec2 v) { return !Usable(v) && Refuse(what, v); }
bool Bad(const char* what, Vec2 p, float degrees) { return (!Usable(p) || !std::isfinite(degrees)) && Refuse(what, p); }
b2Fixture* AsFixture(void* p) { return static_cast<b2Fixture*>(p); }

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

}  // namespace

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0, kGravity* kInv)};
    TriggerListener listener;
    TriggerGrid triggers;
    std::vector<RigidBody*> bodies;
    std::vector<SpringJoint*> springs;
    // The static triggers each moving body touched at the last test, ascending ids: what Box2D keeps
    // as its touching sensor contacts.
    std::unordered_map<RigidBody*, std::vector<std::uint32_t>> touching;
    std::vector<std::uint32_t> scratch;
    Impl() { world.SetContactListener(&listener); }
};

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

// ------------------------------------------------------------------------------------------------
// RigidBody

RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      type(o.type),
      mass(o.mass),
      gravityScale(o.gravityScale),
      linearDamping(o.linearDamping),
      angularDamping(o.angularDamping),
      fixedRotation(o.fixedRotation) {}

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
        float factor = mass / md.mass;
        md.I *= factor;
        md.mass = mass;
    } else {
        md.mass = mass;
        md.center = b2Vec2(0, 0);
        md.I = mass * 0.1f;
    }
    if (body->GetType() == b2_dynamicBody) body->SetMassData(&md);
}

void RigidBody::ApplySettings() {
    b2Body* body = AsBody(body_);
    if (!body) return;
    if (body->GetType() != ToB2Type(type)) GetScene().Physics().ForgetTouches(this);
    body->SetType(ToB2Type(type));
    body->SetGravityScale(gravityScale);
    body->SetLinearDamping(linearDamping);
    body->SetAngularDamping(angularDamping);
    body->SetFixedRotation(fixedRotation);
    RebuildFixtures();
    body->SetAwake(true);
}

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
        if (active) OnTransformChanged();
        if (!active) GetScene().Physics().ForgetTouches(this);
        body->SetEnabled(active);
    }
}

void RigidBody::OnTransformChanged() {
    if (auto* body = AsBody(body_)) {
        Vec3 p = GetTransform().Position();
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
        if (v.x != 0 || v.y != 0) body->SetAwake(true);
    }
}
float RigidBody::AngularVelocity() const {
    auto* body = AsBody(body_);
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
    type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (auto* body = AsBody(body_)) {
        if (body->GetType() != ToB2Type(type)) GetScene().Physics().ForgetTouches(this);
        body->SetType(ToB2Type(type));
        // Box2D keeps a kinematic body moving at the velocity it had; a held body stays put.
        if (kinematic) {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        if (!kinematic) RebuildFixtures();
        body->SetAwake(true);
    }
}
void RigidBody::SetGravityScale(float scale) {
    gravityScale = scale;
    if (auto* body = AsBody(body_)) {
        body->SetGravityScale(scale);
        body->SetAwake(true);
    }
}
bool RigidBody::IsAwake() const {
    auto* body = AsBody(body_);
    return body && body->IsAwake();
}
bool RigidBody::TouchesSolid() const {
    auto* body = AsBody(body_);
    if (!body) return false;
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (c->IsTouching() && c->IsEnabled() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
            return true;
    }
    return false;
}
void RigidBody::WakeUp() {
    if (auto* body = AsBody(body_)) body->SetAwake(true);
}
void RigidBody::SetPosition(Vec2 p) {
    Vec3 cur = GetTransform().Position();
    GetTransform().SetPosition({p.x, p.y, cur.z});  // pushes to the body through the transform
}
Vec2 RigidBody::Position() const {
    auto* body = AsBody(body_);
    return body ? FromB2(body->GetPosition()) : GetTransform().Position().xy();
}

// ------------------------------------------------------------------------------------------------
// Collider

Collider::Collider(const Collider& o)
    : Component(o),
      kind(o.kind),
      radius(o.radius),
      size(o.size),
      offset(o.offset),
      points(o.points),
      isTrigger(o.isTrigger),
      friction(o.friction),
      restitution(o.restitution) {}

Collider::~Collider() {
    // Fixtures and static bodies belong to the world; they are freed in OnDestroyed, or with the
    // world itself when the scene ends.
}

static Collider& LastCollider(SceneObject& o) {
    Collider* last = nullptr;
    for (auto& c : o.Components())
        if (auto* col = dynamic_cast<Collider*>(c.get())) last = col;
    return *last;
}

Collider& Collider::AddCircle(SceneObject& o, float r, Vec2 off, bool trigger) {
    Collider proto;
    proto.kind = ShapeKind::Circle;
    proto.radius = r;
    proto.offset = off;
    proto.isTrigger = trigger;
    o.Add<Collider>(proto);
    return LastCollider(o);
}

Collider& Collider::AddBox(SceneObject& o, Vec2 sz, Vec2 off, bool trigger) {
    Collider proto;
    proto.kind = ShapeKind::Box;
    proto.size = sz;
    proto.offset = off;
    proto.isTrigger = trigger;
    o.Add<Collider>(proto);
    return LastCollider(o);
}

Collider& Collider::AddPolygon(SceneObject& o, std::vector<Vec2> pts, bool trigger) {
    Collider proto;
    proto.kind = ShapeKind::Polygon;
    proto.points = std::move(pts);
    proto.isTrigger = trigger;
    o.Add<Collider>(proto);
    return LastCollider(o);
}

namespace {

// The collider's shape in Box2D metres, at the object's scale; `circle` or `poly` holds it.
b2Shape* MakeShape(const Collider& c, Vec2 scale, b2CircleShape& circle, b2PolygonShape& poly) {
    switch (c.kind) {
        case ShapeKind::Circle:
            circle.m_radius = c.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) * kInv;
            circle.m_p = ToB2({c.offset.x * scale.x, c.offset.y * scale.y});
            return &circle;
        case ShapeKind::Box:
            poly.SetAsBox(std::fabs(c.size.x * scale.x) * 0.5f * kInv, std::fabs(c.size.y * scale.y) * 0.5f * kInv,
                          ToB2({c.offset.x * scale.x, c.offset.y * scale.y}), 0);
            return &poly;
        case ShapeKind::Polygon: {
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = static_cast<int>(std::min<std::size_t>(c.points.size(), b2_maxPolygonVertices));
            for (int i = 0; i < n; ++i) pts[i] = ToB2({c.points[i].x * scale.x, c.points[i].y * scale.y});
            poly.Set(pts, n);
            return &poly;
        }
    }
    return &circle;
}

// Where a static shape stands, as a static body placed there would.
b2Transform PlacedAt(const Transform& t) {
    b2Transform xf;
    xf.Set(ToB2(t.Position().xy()), t.Rotation() * kDegToRad);
    return xf;
}

}  // namespace

void Collider::OnAttached() {
    if (auto* rb = Object().Get<RigidBody>(); rb && rb->handle()) {
        rb->RebuildFixtures();
        return;
    }
    if (Object().Get<RigidBody>()) return;  // the body makes the fixture when it is created
    if (isTrigger) {
        AddToGrid();
        return;
    }
    auto& impl = GetScene().Physics().impl();
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = GetTransform().Position();
    if (!Bad("a shape's position", p.xy(), GetTransform().Rotation())) {
        def.position = ToB2(p.xy());
        def.angle = GetTransform().Rotation() * kDegToRad;
    }
    def.enabled = Object().ActiveInHierarchy();
    ownBody_ = impl.world.CreateBody(&def);
    AttachTo(ownBody_);
}

bool Collider::HasArea() const {
    Vec2 scale = GetTransform().LossyScale();
    const Vec2 extent = kind == ShapeKind::Circle ? Vec2{radius * scale.x, radius * scale.y}
                        : kind == ShapeKind::Box  ? Vec2{size.x * scale.x, size.y * scale.y}
                                                  : Vec2{scale.x, scale.y};
    const bool tooFewPoints = kind == ShapeKind::Polygon && points.size() < 3;
    if (Bad("a shape's size", extent) || Bad("a shape's offset", offset) || tooFewPoints ||
        std::max(std::fabs(extent.x), std::fabs(extent.y)) < kMinExtent ||
        (kind == ShapeKind::Box && std::min(std::fabs(extent.x), std::fabs(extent.y)) < kMinExtent)) {
        Log::Write("physics: the shape of '" + Object().name + "' has no area; it touches nothing");
        return false;
    }
    return true;
}

void Collider::AddToGrid() {
    // The same guards as a Box2D fixture's: a shape without area, or placed where no value can
    // hold it, touches nothing.
    if (!HasArea()) return;
    Vec3 p = GetTransform().Position();
    if (Bad("a shape's position", p.xy(), GetTransform().Rotation())) return;
    b2CircleShape circle;
    b2PolygonShape poly;
    // The shape keeps the scale it was made with, as a Box2D fixture does.
    b2Shape* shape = MakeShape(*this, GetTransform().LossyScale(), circle, poly);
    auto& impl = GetScene().Physics().impl();
    if (impl.triggers.WorthCompacting()) {
        // Renumbers the remaining triggers; the order of ids, which the touch lists keep sorted,
        // does not change.
        const std::vector<std::uint32_t> newId = impl.triggers.Compact();
        for (std::uint32_t id = 0; id < newId.size(); ++id)
            if (newId[id] != TriggerGrid::kNone) impl.triggers.Owner(newId[id])->gridId_ = newId[id];
        for (auto& [body, ids] : impl.touching) {
            for (std::uint32_t& id : ids) id = newId[id];
            std::erase(ids, TriggerGrid::kNone);
        }
    }
    gridId_ = impl.triggers.Add(this, *shape, PlacedAt(GetTransform()), Object().ActiveInHierarchy());
}

void Collider::RemoveFromGrid() {
    if (gridId_ == kNoGridId) return;
    auto& physics = GetScene().Physics();
    physics.impl().triggers.Remove(gridId_);
    auto& touching = physics.impl().touching;
    for (auto& [body, ids] : touching) std::erase(ids, gridId_);
    gridId_ = kNoGridId;
}

void Collider::AttachTo(void* bodyPtr) {
    b2Body* body = AsBody(bodyPtr);
    if (fixture_ && body_ == bodyPtr) return;
    RemoveFromGrid();
    Detach();
    if (!HasArea()) return;
    b2FixtureDef fd;
    b2CircleShape circle;
    b2PolygonShape poly;
    fd.shape = MakeShape(*this, GetTransform().LossyScale(), circle, poly);
    fd.isSensor = isTrigger;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.density = 1;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&fd);
    body_ = bodyPtr;
}

void Collider::Detach() {
    if (fixture_ && body_) AsBody(body_)->DestroyFixture(AsFixture(fixture_));
    fixture_ = nullptr;
    body_ = nullptr;
}

void Collider::OnActiveChanged(bool active) {
    if (gridId_ != kNoGridId) {
        auto& physics = GetScene().Physics();
        if (active) OnTransformChanged();
        physics.impl().triggers.SetEnabled(gridId_, active);
        // Switched off, a trigger's touches end, as Box2D's contacts with a disabled body do.
        if (!active)
            for (auto& [body, ids] : physics.impl().touching) std::erase(ids, gridId_);
        return;
    }
    if (auto* body = AsBody(ownBody_)) {
        if (active) OnTransformChanged();
        body->SetEnabled(active);
    }
}

void Collider::OnTransformChanged() {
    if (gridId_ != kNoGridId) {
        Vec3 p = GetTransform().Position();
        if (Bad("a shape's position", p.xy(), GetTransform().Rotation())) return;
        GetScene().Physics().impl().triggers.Move(gridId_, PlacedAt(GetTransform()));
        return;
    }
    if (auto* body = AsBody(ownBody_)) {
        Vec3 p = GetTransform().Position();
        if (Bad("a shape's position", p.xy(), GetTransform().Rotation())) return;
        body->SetTransform(ToB2(p.xy()), GetTransform().Rotation() * kDegToRad);
    }
}

void Collider::OnDestroyed() {
    RemoveFromGrid();
    if (ownBody_) {
        fixture_ = nullptr;
        body_ = nullptr;
        GetScene().Physics().impl().world.DestroyBody(AsBody(ownBody_));
        ownBody_ = nullptr;
    } else {
        Detach();
    }
}

// ------------------------------------------------------------------------------------------------
// SpringJoint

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
