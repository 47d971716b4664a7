#include "game/world/RadarScript.h"

#include <algorithm>
#include <cmath>

#include "game/world/Bounce.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"
#include "platform/core/Format.h"

namespace {
// The flight camera never goes below this height, so neither does the radar.
constexpr float kLowestY = 75;
constexpr float kRadarZ = -2;
// Below this speed the mouse heads nowhere (in the pouch, at rest): nothing is ahead of it.
constexpr float kHeadingSpeed = 1;

const eng::Color kCoinPip = eng::Color::Rgb(255, 215, 60);
const eng::Color kPadPip = eng::Color::Rgb(90, 230, 120);
const eng::Color kSpacemanPip = eng::Color::Rgb(240, 240, 255);
}  // namespace

void RadarScript::LateFrameStep() {
    if (!player) return;
    const eng::Vec3 p = player->Position();
    GetTransform().SetPosition({p.x, std::max(p.y, kLowestY), kRadarZ});
    const eng::Vec3 centre = GetTransform().Position();
    if (target) PointAtTarget(p, centre);
    SpotAhead(p, centre);
}

eng::Vec2 RadarScript::OnEdge(eng::Vec3 p, eng::Vec3 centre, eng::Vec2 to) const {
    const float length = to.Length();
    const eng::Vec2 dir = length > 0 ? to * (1 / length) : eng::Vec2{0, 1};
    // Out along the direction to the first side of the box it meets.
    const float reach = std::min(std::fabs(dir.x) > 1e-4f ? edge.x / std::fabs(dir.x) : 1e9f,
                                 std::fabs(dir.y) > 1e-4f ? edge.y / std::fabs(dir.y) : 1e9f);
    return {p.x - centre.x + dir.x * reach, p.y - centre.y + dir.y * reach};
}

void RadarScript::PointAtTarget(eng::Vec3 p, eng::Vec3 centre) {
    // The arrow sits on a circle round the mouse, turned toward Mars.
    const eng::Vec3 goal = target->Position();
    const eng::Vec2 to{goal.x - p.x, goal.y - p.y};
    const float distance = to.Length();
    const float angle = std::atan2(to.y, to.x) * 180.0f / 3.14159265f;
    const eng::Vec2 dir = distance > 0 ? to * (1 / distance) : eng::Vec2{0, 1};
    const eng::Vec2 offset = OnEdge(p, centre, to);
    if (arrow) {
        arrow->SetLocalPosition({offset.x, offset.y, 0});
        arrow->SetLocalRotation(angle);
    }
    if (distanceText) {
        distanceText->GetTransform().SetLocalPosition({offset.x - dir.x * 16, offset.y - dir.y * 16 - 3, 0});
        const float gap = GapToCircle(playerShape, p.xy(), goal.xy(), targetRadius);
        distanceText->text = eng::fmt::Count(gap) + " ft";
    }
}

float RadarScript::GapToCircle(const eng::Collider* shape, eng::Vec2 pivot, eng::Vec2 centre, float radius) {
    float toShape = (centre - pivot).Length();
    if (shape && shape->kind == eng::ShapeKind::Box) {
        // The circle's centre in the box's own frame, then the nearest point of the box to it.
        const eng::Transform& t = shape->GetTransform();
        const float a = -t.Rotation() * 3.14159265f / 180.0f;
        const eng::Vec2 d = centre - pivot;
        const eng::Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        const eng::Vec2 scale = t.LossyScale();
        const eng::Vec2 half{std::fabs(shape->size.x * scale.x) * 0.5f, std::fabs(shape->size.y * scale.y) * 0.5f};
        const eng::Vec2 off{shape->offset.x * scale.x, shape->offset.y * scale.y};
        const eng::Vec2 rel = local - off;
        const eng::Vec2 outside{std::max(0.0f, std::fabs(rel.x) - half.x), std::max(0.0f, std::fabs(rel.y) - half.y)};
        toShape = outside.Length();
    }
    return std::max(0.0f, toShape - radius);
}

void RadarScript::SpotAhead(eng::Vec3 p, eng::Vec3 centre) {
    spotted_.clear();
    const eng::Vec2 at = p.xy();
    const eng::Vec2 heading = body ? body->Velocity() : eng::Vec2{};
    // Only in flight: the flight view on, and the mouse on its way somewhere.
    const bool flying = camera && camera->IsOn() && heading.Length() > kHeadingSpeed;
    eng::Vec2 viewMin, viewMax;
    if (flying) {
        const eng::Vec2 c = camera->Object().transform().Position().xy(), half = camera->ViewSize() * 0.5f;
        viewMin = c - half;
        viewMax = c + half;
    }
    if (flying && spotRange > 0 && !pips.empty()) {
        GetScene().Physics().TriggersIn(at - eng::Vec2{spotRange, spotRange}, at + eng::Vec2{spotRange, spotRange},
                                        near_);
        for (eng::Collider* c : near_) {
            eng::SceneObject& o = c->Object();
            if (o.IsMarkedForDestroy() || !o.ActiveInHierarchy()) continue;
            Kind kind = Kind::Coin;
            if (o.Get<Bounce>())
                kind = Kind::Platform;
            else if (o.Get<CollectSpaceman>())
                kind = Kind::Spaceman;
            else if (!o.Get<CollectMoney>())
                continue;
            const eng::Vec2 q = o.transform().Position().xy();
            const eng::Vec2 to = q - at;
            if (to.Length() > spotRange) continue;
            if (q.x >= viewMin.x && q.x <= viewMax.x && q.y >= viewMin.y && q.y <= viewMax.y) continue;
            if (to.x * heading.x + to.y * heading.y <= 0) continue;
            spotted_.push_back({q, kind});
        }
        std::sort(spotted_.begin(), spotted_.end(), [&](const Spot& a, const Spot& b) {
            return (a.position - at).SqrLength() < (b.position - at).SqrLength();
        });
        if (spotted_.size() > pips.size()) spotted_.resize(pips.size());
    }
    for (std::size_t i = 0; i < pips.size(); ++i) {
        eng::ShapeRenderer* pip = pips[i];
        if (!pip) continue;
        const bool on = i < spotted_.size();
        if (pip->Object().ActiveSelf() != on) pip->Object().SetActive(on);
        if (!on) continue;
        const Spot& s = spotted_[i];
        const eng::Vec2 to = s.position - at;
        const eng::Vec2 offset = OnEdge(p, centre, to);
        const float r = nearPip + (farPip - nearPip) * eng::Clamp01(to.Length() / spotRange);
        pip->GetTransform().SetLocalPosition({offset.x, offset.y, 0});
        pip->GetTransform().SetLocalScale({r, r, 1});
        pip->tint = s.kind == Kind::Platform ? kPadPip : s.kind == Kind::Spaceman ? kSpacemanPip : kCoinPip;
    }
}
