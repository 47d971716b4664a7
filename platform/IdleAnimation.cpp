#include "platform/IdleAnimation.h"

#include <cmath>

namespace eng {
namespace {
constexpr double kTwoPi = 6.283185307179586;

// A phase that changes quickly with the rest position, so that neighbours (a hundred units or so
// apart) land on unrelated points of their cycles.
float PhaseFor(Vec3 p) {
    double h = std::sin(static_cast<double>(p.x) * 12.9898 + static_cast<double>(p.y) * 78.233) * 43758.5453;
    double f = h - std::floor(h);  // [0, 1)
    return static_cast<float>(f * kTwoPi);
}

float Wave(double time, float period, float phase) {
    if (period <= 0) return 0;
    return static_cast<float>(std::sin(time * kTwoPi / period + phase));
}
}  // namespace

void IdleAnimation::SetRestPose(Vec3 position, float rotation, Vec3 scale) {
    if (!(wrote_ && position == wrotePosition_)) restPosition_ = position;
    if (!(wrote_ && rotation == wroteRotation_)) restRotation_ = rotation;
    if (!(wrote_ && scale == wroteScale_)) restScale_ = scale;
    phase_ = PhaseFor(restPosition_);
    wrote_ = false;
}

void IdleAnimation::Created() {
    const Transform& t = GetTransform();
    restPosition_ = t.LocalPosition();
    restRotation_ = t.LocalRotation();
    restScale_ = t.LocalScale();
    phase_ = PhaseFor(restPosition_);
    wrote_ = false;
}

void IdleAnimation::FrameStep() { Apply(GetScene().Time()); }

void IdleAnimation::Apply(double time) {
    Transform& t = GetTransform();
    // The three motions share the phase but not the period, so together they never look looped.
    float bob = bobHeight * Wave(time, bobPeriod, phase_);
    float wobble = wobbleDegrees * Wave(time, wobblePeriod, phase_ + 1.3f);
    float grow = 1 + pulse * Wave(time, pulsePeriod, phase_ + 2.1f);
    t.SetLocalPosition({restPosition_.x, restPosition_.y + bob, restPosition_.z});
    t.SetLocalRotation(restRotation_ + wobble);
    t.SetLocalScale({restScale_.x * grow, restScale_.y * grow, restScale_.z});
    wrote_ = true;
    wrotePosition_ = t.LocalPosition();
    wroteRotation_ = t.LocalRotation();
    wroteScale_ = t.LocalScale();
}

}  // namespace eng
