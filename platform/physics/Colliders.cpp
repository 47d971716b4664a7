// Collision shapes and triggers: a fixture on the object's body, a static body of its own for a
// solid shape without one, or a place in the trigger grid for a static trigger.
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/Box2dBridge.h"

namespace eng {
using namespace physics_detail;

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

}  // namespace eng
