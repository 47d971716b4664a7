#include "game/world/RadarScript.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"

namespace {
// The flight camera never goes below this height, so neither does the radar.
constexpr float kLowestY = 75;
constexpr float kRadarZ = -2;
}  // namespace

void RadarScript::LateFrameStep() {
    if (!player) return;
    const eng::Vec3 p = player->Position();
    GetTransform().SetPosition({p.x, std::max(p.y, kLowestY), kRadarZ});
    if (!target) return;

    // The arrow sits on a circle round the mouse, turned toward Mars.
    const eng::Vec3 goal = target->Position();
    const eng::Vec2 to{goal.x - p.x, goal.y - p.y};
    const float distance = std::sqrt(to.x * to.x + to.y * to.y);
    const float angle = std::atan2(to.y, to.x) * 180.0f / 3.14159265f;
    const eng::Vec2 dir = distance > 0 ? eng::Vec2{to.x / distance, to.y / distance} : eng::Vec2{0, 1};
    const eng::Vec3 centre = GetTransform().Position();
    // Out along the direction to the first side of the box it meets.
    const float reach = std::min(std::fabs(dir.x) > 1e-4f ? edge.x / std::fabs(dir.x) : 1e9f,
                                 std::fabs(dir.y) > 1e-4f ? edge.y / std::fabs(dir.y) : 1e9f);
    const eng::Vec2 offset{p.x - centre.x + dir.x * reach, p.y - centre.y + dir.y * reach};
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
