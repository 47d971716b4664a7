#include "platform/render/CameraTransition.h"

#include <algorithm>

namespace eng {

void CameraTransition::DoTransition(Kind /*kind*/, Camera* from, Camera* to, float seconds, const Circle& circle) {
    if (IsRunning()) Finish();
    if (!from || !to || from == to) {
        // Nothing to animate: the switch happens at once.
        if (to) to->Object().SetActive(true);
        if (from && from != to) from->Object().SetActive(false);
        return;
    }
    from_ = from;
    to_ = to;
    seconds_ = std::max(seconds, 0.0f);
    elapsed_ = 0;
    progress_ = 0;
    circle_ = circle;
    from_->Object().SetActive(true);
    to_->Object().SetActive(true);
    // The picture that goes through the circle: the new one opening up, or (inverted) the old one
    // closing down over the new.
    masked_ = circle_.inverted ? from_ : to_;
    Apply();
}

void CameraTransition::Apply() {
    CircleMask& m = masked_->mask;
    m.on = true;
    m.centre = circle_.centre;
    m.softness = circle_.smoothness;
    m.showInside = true;
    // The circle runs from just past the corners (the whole picture) to nothing, so that the soft
    // edge has left the screen at both ends.
    float full = 1 + circle_.smoothness;
    m.radius = circle_.inverted ? (1 - progress_) * full : progress_ * full;
}

void CameraTransition::FrameStep() {
    if (!IsRunning()) return;
    elapsed_ += GetScene().DeltaTime();
    // Sixty frames of 1/60 s add up to a hair under 1 s: that is the whole second.
    constexpr double kTimeSlack = 1e-6;
    const bool over = elapsed_ + kTimeSlack >= seconds_;
    progress_ = over ? 1.0f : static_cast<float>(elapsed_ / seconds_);
    if (over) {
        Finish();
        return;
    }
    Apply();
}

void CameraTransition::Finish() {
    progress_ = 1;
    if (masked_) masked_->mask = CircleMask{};
    if (from_) from_->Object().SetActive(false);
    if (to_) to_->Object().SetActive(true);
    from_ = to_ = masked_ = nullptr;
}

void CameraTransition::OnDestroyed() {
    if (masked_) masked_->mask = CircleMask{};
    from_ = to_ = masked_ = nullptr;
}

}  // namespace eng
