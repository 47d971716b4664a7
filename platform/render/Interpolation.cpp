#include "platform/render/Interpolation.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Scene.h"

namespace eng {

PoseInterpolator::Pose PoseInterpolator::Read(const Transform& t) {
    return {t.localPosition_, t.localRotation_, t.localScale_};
}

void PoseInterpolator::Write(Transform& t, const Pose& p) {
    t.localPosition_ = p.position;
    t.localRotation_ = p.rotation;
    t.localScale_ = p.scale;
    // Only what draws from the pose hears of it; bodies and triggers keep the true one.
    t.Object().NotifyPoseChanged();
}

void PoseInterpolator::Before(Transform& t) {
    if (t.interpolationMark_ == period_id_) return;
    t.interpolationMark_ = period_id_;
    period_.push_back({&t, Read(t)});
}

void PoseInterpolator::EndFrame(int steps, double stepTime) {
    if (steps <= 0) return;  // no new state: the last two stay, and the display time moves on
    active_.clear();
    for (const Track& k : period_) {
        Pose to = Read(*k.t);
        if (to == k.from) continue;
        Vec3 d = to.position - k.from.position;
        if (!(std::fabs(d.x) < kTeleport && std::fabs(d.y) < kTeleport)) continue;
        active_.push_back({k.t, k.from, to});
    }
    period_.clear();
    if (++period_id_ == 0) period_id_ = 1;
    prevTime_ = currTime_;
    currTime_ = stepTime;
    if (prevTime_ >= currTime_) prevTime_ = currTime_ - steps * Scene::kFixedStep;
}

void PoseInterpolator::Apply(double time) {
    applied_.clear();
    double span = currTime_ - prevTime_;
    if (span <= 0) return;
    auto f = static_cast<float>(std::clamp((time - prevTime_) / span, 0.0, 1.0));
    if (f >= 1) return;
    for (const Pair& p : active_) {
        // Changed again since (a frame without a step moved it): its own pose is the newest.
        if (!(Read(*p.t) == p.to)) continue;
        float turn = std::remainder(p.to.rotation - p.from.rotation, 360.0f);
        Write(*p.t, {p.from.position + (p.to.position - p.from.position) * f, p.to.rotation - turn * (1 - f),
                     p.from.scale + (p.to.scale - p.from.scale) * f});
        applied_.push_back(p.t);
    }
}

void PoseInterpolator::Restore() {
    // What was applied is a part of `active_` in its order (Forget keeps both in order), so one
    // forward walk finds each pair.
    auto it = active_.begin();
    for (Transform* t : applied_) {
        it = std::find_if(it, active_.end(), [&](const Pair& p) { return p.t == t; });
        if (it == active_.end()) break;
        Write(*t, it->to);
    }
    applied_.clear();
}

void PoseInterpolator::Forget(const SceneObject& o) {
    const Transform* t = &o.transform();
    std::erase_if(period_, [&](const Track& k) { return k.t == t; });
    std::erase_if(active_, [&](const Pair& p) { return p.t == t; });
    std::erase(applied_, t);
}

}  // namespace eng
