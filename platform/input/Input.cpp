#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

void InputCollector::PointerMove(Vec2 p) { pointer_ = p; }
void InputCollector::PointerDown(Vec2 p) {
    pointer_ = p;
    downAt_ = p;
    down_ = true;
    held_ = true;
}
void InputCollector::PointerUp(Vec2 p) {
    pointer_ = p;
    up_ = true;
    held_ = false;
}

std::optional<Key> KeyFromName(const std::string& name) {
    static const char* const kNames[kKeyCount] = {"left",   "right",  "up", "down", "space",
                                                  "return", "escape", "p",  "f11"};
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (name == kNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

void InputCollector::KeyDown(Key k) {
    KeyState& s = keys_[static_cast<std::size_t>(k)];
    if (!s.held) s.wentDown = true;
    s.held = true;
}

void InputCollector::KeyUp(Key k) {
    KeyState& s = keys_[static_cast<std::size_t>(k)];
    if (s.held) s.wentUp = true;
    s.held = false;
}

void InputCollector::ReleaseKeys() {
    for (std::size_t i = 0; i < kKeyCount; ++i) KeyUp(static_cast<Key>(i));
}

namespace {
// A stick holds a direction from half way out, and lets go of it only below a third.
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.35f;

void Press(KeyState& s) {
    if (!s.held) s.wentDown = true;
    s.held = true;
}
void Let(KeyState& s) {
    if (s.held) s.wentUp = true;
    s.held = false;
}
// One direction of a stick's axis: `along` is the axis value signed toward that direction.
void Follow(KeyState& s, float along) {
    if (along >= kStickPress)
        Press(s);
    else if (along < kStickRelease)
        Let(s);
}
}  // namespace

std::optional<PadButton> PadButtonFromName(const std::string& name) {
    static const char* const kNames[kPadRealButtons] = {
        "a",       "b",         "x",         "y",         "back", "start", "left-shoulder", "right-shoulder",
        "dpad-up", "dpad-down", "dpad-left", "dpad-right"};
    for (std::size_t i = 0; i < kPadRealButtons; ++i)
        if (name == kNames[i]) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::optional<PadAxis> PadAxisFromName(const std::string& name) {
    static const char* const kNames[kPadAxisCount] = {"left-x", "left-y", "right-x", "right-y"};
    for (std::size_t i = 0; i < kPadAxisCount; ++i)
        if (name == kNames[i]) return static_cast<PadAxis>(i);
    return std::nullopt;
}

Vec2 PadState::LeftStick(float deadZone) const {
    Vec2 v{Axis(PadAxis::LeftX), Axis(PadAxis::LeftY)};
    const float length = v.Length();
    if (length <= deadZone || deadZone >= 1) return {};
    const float scaled = std::min(1.0f, (length - deadZone) / (1 - deadZone));
    return v * (scaled / length);
}

void InputCollector::PadConnected(bool connected) { pad_.connected = connected; }

void InputCollector::PadButtonDown(PadButton b) {
    pad_.connected = true;
    Press(pad_.buttons[static_cast<std::size_t>(b)]);
}

void InputCollector::PadButtonUp(PadButton b) { Let(pad_.buttons[static_cast<std::size_t>(b)]); }

void InputCollector::PadAxisMove(PadAxis a, float value) {
    pad_.connected = true;
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    pad_.axes[static_cast<std::size_t>(a)] = value;
    auto& b = pad_.buttons;
    auto at = [&](PadButton d) -> KeyState& { return b[static_cast<std::size_t>(d)]; };
    switch (a) {
        case PadAxis::LeftX:
            Follow(at(PadButton::LeftStickLeft), -value);
            Follow(at(PadButton::LeftStickRight), value);
            break;
        case PadAxis::LeftY:
            Follow(at(PadButton::LeftStickDown), -value);
            Follow(at(PadButton::LeftStickUp), value);
            break;
        case PadAxis::RightX: break;  // nothing listens to it
        case PadAxis::RightY:
            Follow(at(PadButton::RightStickDown), -value);
            Follow(at(PadButton::RightStickUp), value);
            break;
    }
}

void InputCollector::ReleasePad() {
    for (KeyState& s : pad_.buttons) Let(s);
    pad_.axes = {};
}

void InputCollector::TouchBegin(int id, Vec2 p) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.touch.id == id; }),
                   fingers_.end());
    fingers_.push_back({Touch{id, TouchPhase::Began, p, p}, true});
}

void InputCollector::TouchMove(int id, Vec2 p) {
    for (auto& f : fingers_) {
        if (f.touch.id != id) continue;
        f.touch.position = p;
        // A touch that began this frame stays "began" until the frame has seen it.
        if (!(f.changed && f.touch.phase == TouchPhase::Began)) f.touch.phase = TouchPhase::Moved;
        f.changed = true;
    }
}

void InputCollector::TouchHold(int id) {
    for (auto& f : fingers_)
        if (f.touch.id == id && !f.changed) f.touch.phase = TouchPhase::Stationary;
}

void InputCollector::TouchEnd(int id, Vec2 p, bool canceled) {
    for (auto& f : fingers_) {
        if (f.touch.id != id) continue;
        f.touch.position = p;
        f.touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        f.changed = true;
    }
}

InputState InputCollector::NextFrame() {
    InputState state;
    state.pointer = pointer_;
    state.pointerDownPosition = down_ ? downAt_ : pointer_;
    state.pointerWentDown = down_;
    state.pointerWentUp = up_;
    state.pointerHeld = held_;
    down_ = up_ = false;
    state.keys = keys_;
    for (KeyState& k : keys_) k.wentDown = k.wentUp = false;
    state.pad = pad_;
    for (KeyState& k : pad_.buttons) k.wentDown = k.wentUp = false;
    for (auto& f : fingers_) {
        if (!f.changed && f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled)
            f.touch.phase = TouchPhase::Stationary;
        state.touches.push_back(f.touch);
        f.changed = false;
    }
    fingers_.erase(
        std::remove_if(
            fingers_.begin(), fingers_.end(),
            [](auto& f) { return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled; }),
        fingers_.end());
    return state;
}

}  // namespace eng
