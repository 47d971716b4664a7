#include "game/world/MarsGlow.h"

#include <algorithm>
#include <cmath>

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void MarsGlow::LateFrameStep() {
    showing_ = false;
    closeness_ = 0;
    if (player && camera && mars && camera->IsOn()) {
        const eng::Vec2 goal = mars->Position().xy();
        const float surface = (goal - player->Position().xy()).Length() - marsRadius;
        closeness_ = range > 0 ? eng::Clamp01(1 - surface / range) : 0;
        // The view as the flight camera shows it now (the camera has followed the mouse already).
        const eng::Vec2 centre = camera->Object().transform().Position().xy();
        const eng::Vec2 half = camera->ViewSize() * 0.5f;
        const eng::Vec2 nearest{std::clamp(goal.x, centre.x - half.x, centre.x + half.x),
                                std::clamp(goal.y, centre.y - half.y, centre.y + half.y)};
        const bool marsInView = (nearest - goal).Length() < marsRadius;
        // What is left of the view between the flight figures and the fuel bar.
        const float top = centre.y + half.y * (1 - 2 * topInset), bottom = centre.y - half.y * (1 - 2 * bottomInset);
        const eng::Vec2 middle{centre.x, (top + bottom) * 0.5f}, box{half.x, (top - bottom) * 0.5f};
        if (surface < range && !marsInView && box.x > 0 && box.y > 0) {
            // On that box's edge, where the line from its middle toward Mars leaves it.
            const eng::Vec2 to = goal - middle;
            const float reach = std::min(std::fabs(to.x) > 1e-4f ? box.x / std::fabs(to.x) : 1e9f,
                                         std::fabs(to.y) > 1e-4f ? box.y / std::fabs(to.y) : 1e9f);
            const eng::Vec2 at = middle + to * reach;
            const float r = half.y * Lerp(farRadius, nearRadius, closeness_);
            GetTransform().SetPosition({at.x, at.y, GetTransform().Position().z});
            GetTransform().SetLocalScale({r, r, 1});
            if (art) art->tint = {1, 1, 1, Lerp(farAlpha, nearAlpha, closeness_)};
            showing_ = true;
        }
    }
    if (art && art->Object().ActiveSelf() != showing_) art->Object().SetActive(showing_);
}
