#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/Bytes.h"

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

// --- the recorded form -------------------------------------------------------------------------------

namespace eng {
namespace {

enum InputBits : std::uint64_t {
    kPointerBit = 1,
    kDownPositionBit = 2,
    kPointerFlagsBit = 4,
    kKeysBit = 8,
    kTouchesBit = 16,
    kAllInputBits = 31,
};

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameVec(Vec2 a, Vec2 b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y); }

bool SameTouch(const Touch& a, const Touch& b) {
    return a.id == b.id && a.phase == b.phase && SameVec(a.position, b.position) &&
           SameVec(a.startPosition, b.startPosition);
}

bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameTouch);
}

unsigned PointerFlags(const InputState& s) {
    return (s.pointerWentDown ? 1u : 0u) | (s.pointerWentUp ? 2u : 0u) | (s.pointerHeld ? 4u : 0u);
}

std::uint64_t KeyBits(const InputState& s) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const KeyState& k = s.keys[i];
        const std::uint64_t three = (k.held ? 1u : 0u) | (k.wentDown ? 2u : 0u) | (k.wentUp ? 4u : 0u);
        bits |= three << (3 * i);
    }
    return bits;
}

void WriteVec(ByteWriter& out, Vec2 v) {
    out.CompactFloat(v.x);
    out.CompactFloat(v.y);
}

bool ReadVec(ByteReader& in, Vec2& v) {
    v.x = in.CompactFloat();
    v.y = in.CompactFloat();
    auto ok = [](float f) { return std::isfinite(f) && std::fabs(f) <= kMaxInputCoordinate; };
    return !in.Failed() && ok(v.x) && ok(v.y);
}

}  // namespace

bool SameInput(const InputState& a, const InputState& b) {
    return SameVec(a.pointer, b.pointer) && SameVec(a.pointerDownPosition, b.pointerDownPosition) &&
           PointerFlags(a) == PointerFlags(b) && KeyBits(a) == KeyBits(b) && SameTouches(a.touches, b.touches);
}

void WriteInputChange(ByteWriter& out, const InputState& before, const InputState& now) {
    std::uint64_t bits = 0;
    if (!SameVec(before.pointer, now.pointer)) bits |= kPointerBit;
    if (!SameVec(before.pointerDownPosition, now.pointerDownPosition)) bits |= kDownPositionBit;
    if (PointerFlags(before) != PointerFlags(now)) bits |= kPointerFlagsBit;
    if (KeyBits(before) != KeyBits(now)) bits |= kKeysBit;
    if (!SameTouches(before.touches, now.touches)) bits |= kTouchesBit;
    out.Varint(bits);
    if (bits & kPointerBit) WriteVec(out, now.pointer);
    if (bits & kDownPositionBit) WriteVec(out, now.pointerDownPosition);
    if (bits & kPointerFlagsBit) out.U8(static_cast<std::uint8_t>(PointerFlags(now)));
    if (bits & kKeysBit) out.Varint(KeyBits(now));
    if (bits & kTouchesBit) {
        out.Varint(now.touches.size());
        for (const Touch& t : now.touches) {
            out.Signed(t.id);
            out.U8(static_cast<std::uint8_t>(t.phase));
            WriteVec(out, t.position);
            WriteVec(out, t.startPosition);
        }
    }
}

bool ReadInputChange(ByteReader& in, const InputState& before, InputState& now) {
    now = before;
    const std::uint64_t bits = in.Varint();
    if (in.Failed() || (bits & ~static_cast<std::uint64_t>(kAllInputBits)) != 0) return false;
    if ((bits & kPointerBit) && !ReadVec(in, now.pointer)) return false;
    if ((bits & kDownPositionBit) && !ReadVec(in, now.pointerDownPosition)) return false;
    if (bits & kPointerFlagsBit) {
        const unsigned f = in.U8();
        if (in.Failed() || f > 7) return false;
        now.pointerWentDown = (f & 1) != 0;
        now.pointerWentUp = (f & 2) != 0;
        now.pointerHeld = (f & 4) != 0;
    }
    if (bits & kKeysBit) {
        const std::uint64_t k = in.Varint();
        if (in.Failed() || k >> (3 * kKeyCount) != 0) return false;
        for (std::size_t i = 0; i < kKeyCount; ++i) {
            const std::uint64_t three = k >> (3 * i);
            now.keys[i] = {(three & 1) != 0, (three & 2) != 0, (three & 4) != 0};
        }
    }
    if (bits & kTouchesBit) {
        const std::uint64_t n = in.Varint();
        if (in.Failed() || n > kMaxRecordedTouches) return false;
        now.touches.resize(static_cast<std::size_t>(n));
        for (Touch& t : now.touches) {
            const std::int64_t id = in.Signed();
            const unsigned phase = in.U8();
            if (in.Failed() || id < INT32_MIN || id > INT32_MAX || phase > static_cast<unsigned>(TouchPhase::Canceled))
                return false;
            t.id = static_cast<int>(id);
            t.phase = static_cast<TouchPhase>(phase);
            if (!ReadVec(in, t.position) || !ReadVec(in, t.startPosition)) return false;
        }
    }
    return !in.Failed();
}

}  // namespace eng
