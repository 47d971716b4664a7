/*
 * Converts between screen pixels and world units for an orthographic camera and works out the soft
 * edge of a circular mask. Both point conversions scale by PixelsPerUnit around the screen's
 * centre, where the camera's position falls. The camera enters itself in the scene's list on
 * attach and leaves it on destruction.
 */
#include "platform/render/Camera.h"

#include <algorithm>

namespace eng {

float CircleMask::Coverage(float distance) const {
    // A smoothstep across the soft edge [radius - softness, radius].
    float inner = radius - softness;
    float t = softness > 0 ? std::clamp((distance - inner) / softness, 0.0f, 1.0f) : (distance < radius ? 0.0f : 1.0f);
    // With radius 1 and softness 0.1, a distance of 0.95 gives t of about 0.5, so half the picture
    // shows either way.
    float outside = t * t * (3 - 2 * t);
    return showInside ? 1 - outside : outside;
}

float Camera::PixelsPerUnit() const {
    int h = GetScene().ScreenHeight();
    return h > 0 ? static_cast<float>(h) / (2.0f * orthographicSize) : 1.0f;
}

Vec2 Camera::ViewSize() const {
    const Scene& s = GetScene();
    float h = 2.0f * orthographicSize;
    float aspect = s.ScreenHeight() > 0 ? static_cast<float>(s.ScreenWidth()) / s.ScreenHeight() : 1.0f;
    return {h * aspect, h};
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const Scene& s = GetScene();
    float ppu = PixelsPerUnit();
    Vec3 cam = GetTransform().Position();
    return {cam.x + (screen.x - s.ScreenWidth() * 0.5f) / ppu, cam.y + (screen.y - s.ScreenHeight() * 0.5f) / ppu, 0};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const Scene& s = GetScene();
    float ppu = PixelsPerUnit();
    Vec3 cam = GetTransform().Position();
    return {(world.x - cam.x) * ppu + s.ScreenWidth() * 0.5f, (world.y - cam.y) * ppu + s.ScreenHeight() * 0.5f};
}

void Camera::OnAttached() { GetScene().Cameras().push_back(this); }
void Camera::OnDestroyed() {
    auto& v = GetScene().Cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace eng
