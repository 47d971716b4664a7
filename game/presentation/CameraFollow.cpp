/*
 * Measures the camera's offset from the mouse once at the start, then reapplies it every frame
 * after launch.
 */
#include "game/presentation/CameraFollow.h"

#include <algorithm>

#include "game/launch/Launch.h"

namespace {
// The followed point sits this far above the mouse's pivot.
constexpr float kLookAbove = 25;
}  // namespace

void CameraFollow::Started() {
    if (!player) return;
    launch_ = player->Get<Launch>();
    eng::Vec3 m = player->transform().Position();
    // Measured from 25 above the mouse, so a camera starting at y 75 first targets 50, and the
    // floor holds it until the mouse climbs 25.
    offset = GetTransform().Position() - eng::Vec3{m.x, m.y + kLookAbove, m.z};
}

void CameraFollow::FrameStep() {
    if (!player || !launch_ || launch_->notLaunched) return;
    GetTransform().SetPosition(PlaceFor(player->transform().Position()));
}

eng::Vec3 CameraFollow::PlaceFor(eng::Vec3 mouse) const {
    eng::Vec3 target = mouse + offset;
    return {target.x, std::max(target.y, kCameraFloor), target.z};
}
