#pragma once
// Input of one frame, read once at its start. Positions are screen pixels, origin bottom left, y up.
// "Went down" and "went up" hold for that whole frame (every physics step and frame step of it).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

class ByteWriter;
class ByteReader;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // where the finger is at the end of the frame's events
    Vec2 startPosition;  // where it went down: a press is tested there, however far it moved since
    // It went down in this frame's events, whatever its phase: a quick tap or flick that begins and
    // ends between two frames is Ended, and still a press.
    bool wentDown = false;
};

// The keyboard keys the game listens to. Names in scripts: left, right, up, down, space, return,
// escape, p, f11.
enum class Key { Left, Right, Up, Down, Space, Return, Escape, P, F11 };
inline constexpr std::size_t kKeyCount = 9;
std::optional<Key> KeyFromName(const std::string& name);

// One frame's state of each key: held now, pressed or let go since the last frame. A key pressed
// and let go between two frames went down and up in the same frame.
struct KeyState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

// The gamepad's buttons by their place on the pad (A is the lower face button, B the right one). The
// last six are the sticks' directions: a stick pushed past half way holds its direction as the d-pad
// would, and lets go of it below a third, so a stick resting near the line does not flicker.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStickLeft,
    LeftStickRight,
    LeftStickUp,
    LeftStickDown,
    RightStickUp,
    RightStickDown
};
inline constexpr std::size_t kPadButtonCount = 18;
// The first twelve are real buttons, named in scripts: a, b, x, y, back, start, left-shoulder,
// right-shoulder, dpad-up, dpad-down, dpad-left, dpad-right.
inline constexpr std::size_t kPadRealButtons = 12;
std::optional<PadButton> PadButtonFromName(const std::string& name);

// The sticks' axes, each -1..1 with x to the right and y up (as screen positions go). Names in
// scripts: left-x, left-y, right-x, right-y.
enum class PadAxis { LeftX, LeftY, RightX, RightY };
inline constexpr std::size_t kPadAxisCount = 4;
std::optional<PadAxis> PadAxisFromName(const std::string& name);

// One frame's gamepad, every pad that is plugged in taken as one.
struct PadState {
    bool connected = false;
    std::array<KeyState, kPadButtonCount> buttons{};
    std::array<float, kPadAxisCount> axes{};

    const KeyState& Of(PadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    bool Held(PadButton b) const { return Of(b).held; }
    bool WentDown(PadButton b) const { return Of(b).wentDown; }
    bool WentUp(PadButton b) const { return Of(b).wentUp; }
    float Axis(PadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
    // The left stick as a vector of length 0..1: nothing within `deadZone` of the centre (a stick at
    // rest is never quite still), and from there out to the rim scaled onto 0..1.
    Vec2 LeftStick(float deadZone) const;
};

struct InputState {
    std::vector<Touch> touches;  // in the order the fingers went down
    Vec2 pointer;                // the pointer's position at the end of the frame's events
    // Where the button went down, when it went down this frame. A quick yank (or a slow frame) can
    // move the pointer far from there before the frame sees it; a press is tested here.
    Vec2 pointerDownPosition;
    bool pointerWentDown = false;
    bool pointerWentUp = false;
    bool pointerHeld = false;
    std::array<KeyState, kKeyCount> keys{};
    PadState pad;

    const KeyState& KeyOf(Key k) const { return keys[static_cast<std::size_t>(k)]; }
    bool KeyHeld(Key k) const { return KeyOf(k).held; }
    bool KeyWentDown(Key k) const { return KeyOf(k).wentDown; }
};

// A recording keeps each frame's input as what changed since the frame before, so a frame in which
// nothing changed costs nothing. A new field of InputState gets its own bit here, in all three.
// Exactly equal, floats bit for bit.
bool SameInput(const InputState& a, const InputState& b);
void WriteInputChange(ByteWriter& out, const InputState& before, const InputState& now);
// Reads what WriteInputChange wrote into `now` (which starts as `before`). False for input that no
// frame can have had: unknown bits, more than kMaxRecordedTouches touches, a phase out of range, a
// position that is not finite or lies beyond kMaxInputCoordinate, a stick's axis beyond -1..1.
bool ReadInputChange(ByteReader& in, const InputState& before, InputState& now);
inline constexpr std::size_t kMaxRecordedTouches = 32;
inline constexpr float kMaxInputCoordinate = 1e6f;

// Collects events between frames (from SDL or a script) and hands out one frame's state at a time.
class InputCollector {
public:
    void PointerMove(Vec2 p);
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    void TouchBegin(int id, Vec2 p);
    void TouchMove(int id, Vec2 p);
    void TouchHold(int id);
    void TouchEnd(int id, Vec2 p, bool canceled = false);
    // A key repeat of a held key is no new press.
    void KeyDown(Key k);
    void KeyUp(Key k);
    // Lets go of every held key (the window lost the keyboard, so no key-up will come).
    void ReleaseKeys();
    // The gamepad. Axis values are clamped to -1..1; the sticks' directions follow them.
    void PadConnected(bool connected);
    void PadButtonDown(PadButton b);
    void PadButtonUp(PadButton b);
    void PadAxisMove(PadAxis a, float value);
    // Lets go of every button and centres the sticks (a pad was unplugged, or the window lost the
    // focus, so no button-up will come).
    void ReleasePad();

    // The state for the frame that starts now; touches that ended leave after it.
    InputState NextFrame();

private:
    struct Finger {
        Touch touch;
        bool changed = false;
    };
    std::vector<Finger> fingers_;
    Vec2 pointer_, downAt_;
    bool held_ = false, down_ = false, up_ = false;
    std::array<KeyState, kKeyCount> keys_{};
    PadState pad_;
};

}  // namespace eng
