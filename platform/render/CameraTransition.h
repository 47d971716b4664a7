#pragma once
// Animated switches from one camera to another. The one kind the game uses is a circular wipe: the
// old picture and the new one are both drawn, one of them through a circle that grows or shrinks
// over the transition. At its start both cameras are on; at its end the old one is off.
#include <string>

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace eng {

class CameraTransition : public Behaviour {
public:
    enum class Kind { SmoothCircle };

    struct Circle {
        Vec2 centre{0.5f, 0.5f};  // fractions of the screen
        float smoothness = 0.1f;  // the soft edge, as a fraction of the centre-to-corner distance
        // Not inverted: the new picture opens from the centre. Inverted: the old picture closes
        // into the centre, the new one showing around it.
        bool inverted = false;
    };

    // Starts a transition lasting `seconds` of game time (a transition already running is
    // finished at once first). Both cameras are switched on now.
    void DoTransition(Kind kind, Camera* from, Camera* to, float seconds, const Circle& circle);

    bool IsRunning() const { return from_ != nullptr; }
    float Progress() const { return progress_; }  // 0 to 1
    const Camera* From() const { return from_; }
    const Camera* To() const { return to_; }

    void FrameStep() override;
    void OnDestroyed() override;

private:
    void Apply();
    void Finish();

    Camera* from_ = nullptr;
    Camera* to_ = nullptr;
    Camera* masked_ = nullptr;
    float seconds_ = 1;
    double elapsed_ = 0;
    float progress_ = 0;
    Circle circle_;
};

}  // namespace eng
