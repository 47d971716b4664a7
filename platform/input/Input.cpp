#include "platform/input/Input.h"

#include <algorithm>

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

void InputCollector::TouchBegin(int id, Vec2 p) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.touch.id == id; }),
                   fingers_.end());
    fingers_.push_back({Touch{id, TouchPhase::Began, p, p, true}, true});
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
    for (auto& f : fingers_) {
        if (!f.changed && f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled)
            f.touch.phase = TouchPhase::Stationary;
        state.touches.push_back(f.touch);
        f.changed = false;
        f.touch.wentDown = false;
    }
    fingers_.erase(
        std::remove_if(
            fingers_.begin(), fingers_.end(),
            [](auto& f) { return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled; }),
        fingers_.end());
    return state;
}

}  // namespace eng
