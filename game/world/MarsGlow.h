#pragma once
// Mars announces itself before it is on the screen: once the mouse is within `range` of its surface,
// a red glow sits on the edge of the flight view in Mars's direction, growing and brightening as the
// mouse nears, and goes out when Mars itself comes into view. It needs no radar.
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class MarsGlow : public eng::Behaviour {
public:
    eng::Transform* player = nullptr;  // the mouse
    eng::Camera* camera = nullptr;     // the flight camera, whose view's edge the glow rides
    eng::Transform* mars = nullptr;
    // Set in the scene (game/scene/Tuning.h): Mars's radius, and the distance from its surface at
    // which the glow first shows (0: never).
    float marsRadius = 0;
    float range = 0;
    // The glow's art: a soft disc of radius 1, scaled to a share of the view's half height, from
    // the far to the near end of the range (set in the scene); its tint's alpha goes the same way.
    eng::ShapeRenderer* art = nullptr;
    float farRadius = 0, nearRadius = 0;
    float farAlpha = 1, nearAlpha = 1;
    // Shares of the view's height kept clear at its top and bottom, where the flight figures and the
    // fuel bar cover the picture: the glow rides the edge of what is left.
    float topInset = 0, bottomInset = 0;

    // 0 at `range` from the surface (or farther), 1 at the surface; and whether the glow shows.
    float Closeness() const { return closeness_; }
    bool Showing() const { return showing_; }

    void LateFrameStep() override;

private:
    float closeness_ = 0;
    bool showing_ = false;
};
