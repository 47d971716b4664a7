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

    const KeyState& KeyOf(Key k) const { return keys[static_cast<std::size_t>(k)]; }
    bool KeyHeld(Key k) const { return KeyOf(k).held; }
    bool KeyWentDown(Key k) const { return KeyOf(k).wentDown; }
};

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
};

}  // namespace eng
