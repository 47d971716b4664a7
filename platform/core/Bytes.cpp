/*
 * Turns numbers and text into bytes and back. No types are stored, so reads must follow the order
 * of the writes. Once a read runs short or meets a malformed value, `failed_` stays set and later
 * reads return zero or empty without advancing.
 */
#include "platform/core/Bytes.h"

#include <array>
#include <cmath>
#include <cstring>

namespace eng {

// Seven bits per byte, lowest first, with the high bit meaning that more follow: 300 becomes 0xAC
// 0x02.
void ByteWriter::Varint(std::uint64_t v) {
    while (v >= 0x80) {
        U8(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
}

void ByteWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
    std::uint32_t bits;
    // Copying the bit pattern keeps minus zero and infinities exact.
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

void ByteWriter::F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<std::uint32_t>(bits));
    U32(static_cast<std::uint32_t>(bits >> 32));
}

namespace {
// Whole numbers up to this size go the short way; floats hold every whole number up to 2^24.
constexpr float kCompactLimit = 1 << 24;
}  // namespace

void ByteWriter::CompactFloat(float v) {
    // The low bit tells the forms apart: even is a zigzagged whole number, odd is raw bits after it.
    // Minus zero is not a whole number here, so that it comes back with its sign.
    if (std::isfinite(v) && std::fabs(v) < kCompactLimit && v == std::trunc(v) && !(v == 0 && std::signbit(v))) {
        const auto whole = static_cast<std::int64_t>(v);
        // Zigzag keeps small negatives short: -3 becomes 5, then 10 after the form bit's shift.
        // Values from -32 to 31 fit in one byte.
        Varint(((static_cast<std::uint64_t>(whole) << 1) ^ static_cast<std::uint64_t>(whole >> 63)) << 1);
        return;
    }
    U8(1);
    F32(v);
}

void ByteWriter::Text(std::string_view s) {
    Varint(s.size());
    out_.append(s);
}

std::uint8_t ByteReader::U8() {
    if (failed_ || pos_ >= in_.size()) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::uint8_t>(in_[pos_++]);
}

std::uint64_t ByteReader::Varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t b = U8();
        if (failed_) return 0;
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return v;
    }
    failed_ = true;  // more than ten bytes: not a number this writer makes
    return 0;
}

std::uint32_t ByteReader::U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return failed_ ? 0 : v;
}

float ByteReader::F32() {
    const std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double ByteReader::F64() {
    // Read in its own statement, because the operands of | have no fixed order and the low half
    // comes first.
    const std::uint64_t low = U32();
    const std::uint64_t bits = low | static_cast<std::uint64_t>(U32()) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return failed_ ? 0 : v;
}

float ByteReader::CompactFloat() {
    const std::uint64_t u = Varint();
    if (failed_) return 0;
    if ((u & 1) == 0) {
        const std::uint64_t z = u >> 1;
        const std::int64_t whole = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        // The same limits as the writer's, so the cast to float is exact.
        if (whole <= -(1 << 24) || whole >= (1 << 24)) {
            failed_ = true;
            return 0;
        }
        return static_cast<float>(whole);
    }
    if (u != 1) {
        failed_ = true;
        return 0;
    }
    return F32();
}

std::string ByteReader::Text(std::size_t maxBytes) {
    const std::uint64_t n = Varint();
    // The length is checked before anything is allocated, and while still 64 bits wide, so
    // narrowing it cannot hide a huge value.
    if (failed_ || n > maxBytes || n > Left()) {
        failed_ = true;
        return {};
    }
    std::string s(in_.substr(pos_, static_cast<std::size_t>(n)));
    pos_ += static_cast<std::size_t>(n);
    return s;
}

std::string_view ByteReader::Bytes(std::size_t n) {
    if (failed_ || n > Left()) {
        failed_ = true;
        return {};
    }
    // A view, not a copy: the underlying bytes must outlive it.
    std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
}

std::uint32_t Crc32(std::string_view data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Each entry is the effect of eight single-bit steps, so the loop below handles a
            // whole byte per lookup.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    // The unsigned type keeps bytes above 127 from becoming negative. Empty data gives 0.
    for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace eng
