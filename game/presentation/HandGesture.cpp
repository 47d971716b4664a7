#include "game/presentation/HandGesture.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// How far a pressing hand dips, world units.
constexpr float kPressDepth = 2.2f;
// The part of a swipe spent moving; the rest fades the hand out before the next stroke.
constexpr float kStrokePart = 0.7f;
}  // namespace

HandGesture::Pose HandGesture::PoseAt(float phase) const {
    if (kind == Kind::Press) return {-kPressDepth * 0.5f * (1 - std::cos(2 * kPi * phase)), 1};
    float s = std::min(phase / kStrokePart, 1.0f);
    float eased = s * s * (3 - 2 * s);
    float from = kind == Kind::SwipeDown ? stroke * 0.5f : -stroke * 0.5f;
    float y = from + (kind == Kind::SwipeDown ? -stroke : stroke) * eased;
    float alpha = phase <= kStrokePart ? 1 : 1 - (phase - kStrokePart) / (1 - kStrokePart);
    return {y, alpha};
}

void HandGesture::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy) time_ = 0;  // every showing starts the gesture from its beginning
}

void HandGesture::FrameStep() {
    eng::Scene& scene = GetScene();
    bool wide = scene.ScreenWidth() > scene.ScreenHeight();
    float s = wide ? wideScale : 1.0f;
    GetTransform().SetLocalScale({s, s, 1});

    time_ += scene.DeltaTime();
    float phase = period > 0 ? std::fmod(time_, period) / period : 0;
    Pose pose = PoseAt(phase);
    if (art) {
        eng::Vec3 p = art->transform().LocalPosition();
        art->transform().SetLocalPosition({p.x, pose.y, p.z});
        if (auto* shape = art->Get<eng::ShapeRenderer>()) shape->tint.a = pose.alpha;
    }
    if (ripple) {
        // The ring shows while the fingertip is down.
        float down = kind == Kind::Press ? -pose.y / kPressDepth : 0;
        ripple->tint.a = down;
        float r = 0.6f + 0.6f * down;
        ripple->Object().transform().SetLocalScale({r, r, 1});
    }
}
