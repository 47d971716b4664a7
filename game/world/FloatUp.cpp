/*
 * Places the label by its age, not by per-frame steps.
 */
#include "game/world/FloatUp.h"

#include <algorithm>

void FloatUp::Started() {
    text_ = Object().GetInChildren<eng::TextMesh>(true);
    start_ = GetTransform().Position();
    startTime_ = GetScene().Time();
    if (text_) startAlpha_ = text_->color.a;
}

void FloatUp::FrameStep() {
    const float age = static_cast<float>(GetScene().Time() - startTime_);
    GetTransform().SetPosition({start_.x, start_.y + riseSpeed * age, start_.z});
    if (!text_ || lifetime <= 0) return;
    const float t = eng::Clamp01(age / lifetime);
    // With fadeStart 0.35, fading begins at t = 0.35 and is half done at 0.675; a fadeStart of 1
    // or more means no fade and no division by zero.
    const float fade = fadeStart < 1 ? eng::Clamp01((t - fadeStart) / (1 - fadeStart)) : 0.0f;
    text_->color.a = startAlpha_ * (1 - fade);
}
