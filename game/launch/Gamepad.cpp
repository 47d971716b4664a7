// The gamepad on the slingshot and in the air. A presses the resting mouse as a finger on him does
// (the engine sends it to his press shape, in the same input step as a pointer's press), the left
// stick or the d-pad pulls the band that way, and letting go of A lets go of the band. In the air
// the left stick or the d-pad holds a half of the screen, and the right stick's up and down or the
// shoulder buttons are the arrow keys' glide and boost. The screens' own buttons take the pad first
// (platform/ui/PadFocus.h): a press of A that goes to a button never grabs the mouse as well.
#include <cmath>

#include "game/launch/Launch.h"

using eng::PadButton;

eng::Vec2 Launch::PadPull() const {
    const eng::PadState& pad = GetScene().Input().pad;
    const eng::Vec2 stick = pad.LeftStick(padDeadZone);
    if (stick.x != 0 || stick.y != 0) return stick;
    // The d-pad pulls all the way, straight or on a diagonal.
    eng::Vec2 d{static_cast<float>(pad.Held(PadButton::DpadRight) - pad.Held(PadButton::DpadLeft)),
                static_cast<float>(pad.Held(PadButton::DpadUp) - pad.Held(PadButton::DpadDown))};
    const float length = d.Length();
    return length > 0 ? d * (1 / length) : d;
}

int Launch::PadSteer() const {
    const eng::PadState& pad = GetScene().Input().pad;
    const bool left = pad.Held(PadButton::DpadLeft) || pad.Held(PadButton::LeftStickLeft);
    const bool right = pad.Held(PadButton::DpadRight) || pad.Held(PadButton::LeftStickRight);
    return left == right ? 0 : (left ? -1 : 1);
}

bool Launch::PadGlide() const {
    const eng::PadState& pad = GetScene().Input().pad;
    return pad.WentDown(PadButton::RightStickUp) || pad.WentDown(PadButton::LeftShoulder);
}

bool Launch::PadBoost() const {
    const eng::PadState& pad = GetScene().Input().pad;
    return pad.WentDown(PadButton::RightStickDown) || pad.WentDown(PadButton::RightShoulder);
}
