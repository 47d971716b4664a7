#include "game/presentation/ColorCamera.h"

#include <algorithm>

bool ColorCamera::PlayerIsInSpace() const {
    if (!player) return false;
    return player->transform().Position().y < kSpaceHeight;
}

void ColorCamera::Started() { StartRoutine(SetBackgroundColor()); }

eng::Routine ColorCamera::SetBackgroundColor() {
    bool isSky = PlayerIsInSpace();
    double lastSwitch = GetScene().Time();
    for (;;) {
        const double now = GetScene().Time();
        const eng::Color target = isSky ? colorSky : colorSpace;
        // Each frame moves the colour a growing share of what is left: quick at first, and exactly
        // on the target once the whole switch time has passed.
        float t = colorSwitchSeconds > 0 ? static_cast<float>(now - lastSwitch) / colorSwitchSeconds : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        if (backgroundCamera) {
            backgroundCamera->clearColor = t >= 1 ? target : eng::Color::Lerp(backgroundCamera->clearColor, target, t);
        }

        co_await eng::NextFrame();

        const bool below = PlayerIsInSpace();
        if (below != isSky) lastSwitch = GetScene().Time();
        isSky = below;
    }
}
