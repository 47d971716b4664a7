/*
 * Gathers device events into one snapshot per frame, and packs the difference between two
 * snapshots into bytes and back. Event calls update lasting state and set marks for presses and
 * releases; NextFrame copies both out and then clears the marks, so that a mark shows in one frame
 * only. The recorded form works on snapshots alone: WriteInputChange writes a mask of the changed
 * parts and then those parts, and ReadInputChange must take them in the same order and bit layout,
 * starting from the same earlier snapshot.
 */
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
    // down_ and up_ wait for NextFrame while held_ follows the button, so a press and release
    // between two frames is still reported, with pointerHeld false.
    down_ = true;
    held_ = true;
}
void InputCollector::PointerUp(Vec2 p) {
    pointer_ = p;
    up_ = true;
    held_ = false;
}

std::optional<Key> KeyFromName(const std::string& name) {
    // The index becomes the enum value, so the names must follow the order of Key and fill the
    // array: a missing one would be a null pointer in the comparison below.
    static const char* const kNames[kKeyCount] = {"left",   "right",  "up", "down", "space",
                                                  "return", "escape", "p",  "f11"};
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (name == kNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

void InputCollector::KeyDown(Key k) {
    KeyState& s = keys_[static_cast<std::size_t>(k)];
    // Only a change counts as a press, so repeated downs of a held key set no new mark.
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
// Between the two limits a direction stays as it was, so a stick trembling near one of them does
// not press again and again: 0.6 presses, 0.4 still holds, 0.3 lets go.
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
    // Stretches what lies beyond the dead zone so that movement starts from 0 at its edge: with a
    // dead zone of 0.2, a length of 0.6 gives 0.5. The cap is for diagonals such as (1, 1), whose
    // length is about 1.41.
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
    // A NaN would fail both comparisons in Follow and leave a direction held; as 0 it lets go.
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    pad_.axes[static_cast<std::size_t>(a)] = value;
    auto& b = pad_.buttons;
    auto at = [&](PadButton d) -> KeyState& { return b[static_cast<std::size_t>(d)]; };
    switch (a) {
        case PadAxis::LeftX:
            // Both directions are followed on each move, so a jump from one side to the other
            // releases the first and presses the second in one call.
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

// The stick directions are among the buttons, so they are let go here too, and the axes can be
// zeroed without PadAxisMove. Whether the pad counts as connected does not change.
void InputCollector::ReleasePad() {
    for (KeyState& s : pad_.buttons) Let(s);
    pad_.axes = {};
}

void InputCollector::TouchBegin(int id, Vec2 p) {
    // An id may begin again before NextFrame has dropped its earlier touch; the old entry goes, so
    // that an id stands for one finger.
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
        // The finger stays listed until NextFrame has reported its end. A tap that begins and ends
        // between two frames shows up once, as Ended with wentDown still set.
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

// --- the recorded form -------------------------------------------------------------------------------

namespace eng {
namespace {

// Parts are written and read from the lowest bit up. A new part needs its bit in kAllInputBits as
// well, or ReadInputChange refuses the record.
enum InputBits : std::uint64_t {
    kPointerBit = 1,
    kDownPositionBit = 2,
    kPointerFlagsBit = 4,
    kKeysBit = 8,
    kTouchesBit = 16,
    kPadButtonsBit = 32,  // whether a pad is plugged in, and its buttons
    kPadAxesBit = 64,
    kAllInputBits = 127,
};

// Compares bits, not values: 0 and -0 differ, and a NaN equals an identical NaN.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameVec(Vec2 a, Vec2 b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y); }

bool SameTouch(const Touch& a, const Touch& b) {
    return a.id == b.id && a.phase == b.phase && SameVec(a.position, b.position) &&
           SameVec(a.startPosition, b.startPosition);
}

bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    // The order of touches counts. Sizes are compared first because this form of std::equal
    // assumes that b is as long as a.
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
        // The key at index 2, just pressed and still held, gives 3 << 6 = 192.
        bits |= three << (3 * i);
    }
    return bits;
}

std::uint64_t PadBits(const PadState& p) {
    std::uint64_t bits = p.connected ? 1u : 0u;
    for (std::size_t i = 0; i < kPadButtonCount; ++i) {
        const KeyState& b = p.buttons[i];
        const std::uint64_t three = (b.held ? 1u : 0u) | (b.wentDown ? 2u : 0u) | (b.wentUp ? 4u : 0u);
        // The connected bit comes first, so button 1 starts at bit 4. There can be at most 20
        // buttons, because ReadInputChange shifts by 1 + 3 * kPadButtonCount, which must stay
        // below 64.
        bits |= three << (1 + 3 * i);
    }
    return bits;
}

bool SameAxes(const PadState& a, const PadState& b) {
    for (std::size_t i = 0; i < kPadAxisCount; ++i)
        if (!SameFloat(a.axes[i], b.axes[i])) return false;
    return true;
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

// Uses the same comparisons as WriteInputChange, so true means that the mask written for this pair
// would be 0.
bool SameInput(const InputState& a, const InputState& b) {
    return SameVec(a.pointer, b.pointer) && SameVec(a.pointerDownPosition, b.pointerDownPosition) &&
           PointerFlags(a) == PointerFlags(b) && KeyBits(a) == KeyBits(b) && SameTouches(a.touches, b.touches) &&
           PadBits(a.pad) == PadBits(b.pad) && SameAxes(a.pad, b.pad);
}

void WriteInputChange(ByteWriter& out, const InputState& before, const InputState& now) {
    std::uint64_t bits = 0;
    if (!SameVec(before.pointer, now.pointer)) bits |= kPointerBit;
    if (!SameVec(before.pointerDownPosition, now.pointerDownPosition)) bits |= kDownPositionBit;
    if (PointerFlags(before) != PointerFlags(now)) bits |= kPointerFlagsBit;
    if (KeyBits(before) != KeyBits(now)) bits |= kKeysBit;
    if (!SameTouches(before.touches, now.touches)) bits |= kTouchesBit;
    if (PadBits(before.pad) != PadBits(now.pad)) bits |= kPadButtonsBit;
    if (!SameAxes(before.pad, now.pad)) bits |= kPadAxesBit;
    // An unchanged frame costs only this mask. A moved pointer and a changed key give 1 + 8 = 9,
    // followed by the position and then the key bits.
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
    if (bits & kPadButtonsBit) out.Varint(PadBits(now.pad));
    if (bits & kPadAxesBit)
        for (float a : now.pad.axes) out.F32(a);
}

bool ReadInputChange(ByteReader& in, const InputState& before, InputState& now) {
    // Parts whose bit is clear keep their earlier value. After a false return `now` may be partly
    // updated and must be discarded.
    now = before;
    const std::uint64_t bits = in.Varint();
    // An unknown bit would announce a part of unknown length, so nothing after it could be placed.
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
        // Checked before the resize, so that a corrupt count cannot demand a huge allocation.
        if (in.Failed() || n > kMaxRecordedTouches) return false;
        now.touches.resize(static_cast<std::size_t>(n));
        for (Touch& t : now.touches) {
            const std::int64_t id = in.Signed();
            const unsigned phase = in.U8();
            // Must precede the casts below: the id has to fit an int, and the phase may not lie
            // past Canceled.
            if (in.Failed() || id < INT32_MIN || id > INT32_MAX || phase > static_cast<unsigned>(TouchPhase::Canceled))
                return false;
            t.id = static_cast<int>(id);
            t.phase = static_cast<TouchPhase>(phase);
            if (!ReadVec(in, t.position) || !ReadVec(in, t.startPosition)) return false;
        }
    }
    if (bits & kPadButtonsBit) {
        const std::uint64_t p = in.Varint();
        if (in.Failed() || p >> (1 + 3 * kPadButtonCount) != 0) return false;
        now.pad.connected = (p & 1) != 0;
        for (std::size_t i = 0; i < kPadButtonCount; ++i) {
            const std::uint64_t three = p >> (1 + 3 * i);
            now.pad.buttons[i] = {(three & 1) != 0, (three & 2) != 0, (three & 4) != 0};
        }
    }
    if (bits & kPadAxesBit) {
        for (float& a : now.pad.axes) {
            a = in.F32();
            if (in.Failed() || !std::isfinite(a) || std::fabs(a) > 1) return false;  // the collector clamps to -1..1
        }
    }
    return !in.Failed();
}

}  // namespace eng
