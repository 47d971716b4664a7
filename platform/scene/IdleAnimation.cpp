#include "platform/scene/IdleAnimation.h"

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
    // What the animation last wrote is remembered until it writes again, even across several
    // re-basings: an object moved twice without being animated in between (nobody was near it)
    // still holds the wobble of its last pose, which is no part of its rest.
    if (!(wrote_ && position == wrotePosition_)) restPosition_ = position;
    if (!(wrote_ && rotation == wroteRotation_)) restRotation_ = rotation;
    if (!(wrote_ && scale == wroteScale_)) restScale_ = scale;
    phase_ = PhaseFor(restPosition_);
    posed_ = false;
    if (id_ != 0xFFFFFFFFu) GetScene().IdleAnimations().Moved(*this);
}

void IdleAnimation::Created() {
    const Transform& t = GetTransform();
    restPosition_ = t.LocalPosition();
    restRotation_ = t.LocalRotation();
    restScale_ = t.LocalScale();
    phase_ = PhaseFor(restPosition_);
    wrote_ = false;
    posed_ = false;
    GetScene().IdleAnimations().Add(*this);
}

void IdleAnimation::OnDestroyed() {
    if (id_ != 0xFFFFFFFFu && !GetScene().TearingDown()) GetScene().IdleAnimations().Remove(*this);
}

void IdleAnimation::CatchUp(double time) {
    if (posed_ && posedAt_ == time) return;
    if (!HasStarted() || !Object().ActiveInHierarchy() || Object().IsMarkedForDestroy()) return;
    Apply(time);
}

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
    posed_ = true;
    posedAt_ = time;
    ++GetScene().IdleAnimations().applied_;
}

// ------------------------------------------------------------------------------------------------
// IdleAnimationSet

namespace {
// The grid holds the rest position (in the parent's space for a child; the game's pads have none).
UniformGrid::Box RestBox(const IdleAnimation& a) {
    Vec2 p = a.RestPosition().xy();
    return {p, p};
}
}  // namespace

// A copy carries its original's id, which is not its own place in the set: only the animation the
// place holds may use it.
bool IdleAnimationSet::Holds(const IdleAnimation& a) const { return a.id_ < byId_.size() && byId_[a.id_] == &a; }

void IdleAnimationSet::Add(IdleAnimation& a) {
    if (Holds(a)) return;
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
        byId_[id] = &a;
    } else {
        id = static_cast<std::uint32_t>(byId_.size());
        byId_.push_back(&a);
    }
    a.id_ = id;
    grid_.Set(id, RestBox(a));
}

void IdleAnimationSet::Moved(IdleAnimation& a) {
    if (Holds(a)) grid_.Set(a.id_, RestBox(a));
}

void IdleAnimationSet::Remove(IdleAnimation& a) {
    if (!Holds(a)) return;
    grid_.Remove(a.id_);
    byId_[a.id_] = nullptr;
    free_.push_back(a.id_);
    a.id_ = 0xFFFFFFFFu;
}

void IdleAnimationSet::CatchUpIn(Vec2 min, Vec2 max, float margin) {
    if (!havePoseTime_ || grid_.Size() == 0) return;
    Vec2 m{margin, margin};
    // Ascending ids: the order is that of creation (ids freed by destroyed objects aside), as a
    // frame step would have run them.
    grid_.QuerySorted({min - m, max + m}, found_);
    for (std::uint32_t id : found_)
        if (IdleAnimation* a = byId_[id]) a->CatchUp(poseTime_);
}

}  // namespace eng
