#pragma once
// Compact binary writing and bounded reading: whole numbers as variable-length bytes (7 bits a byte,
// small values in one), signed ones zigzagged first, floats and doubles by their exact bits, texts
// with their length before them. A reader never reads past its end: a short or malformed input makes
// it fail, and every later read then gives zeros, so a caller checks once at the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class ByteWriter {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Varint(std::uint64_t v);
    void Signed(std::int64_t v) { Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void U32(std::uint32_t v);  // four bytes, low first
    void F32(float v);          // exact bits
    void F64(double v);         // exact bits
    // A float that is a whole number of moderate size (pixel positions usually are) in one to four
    // bytes; any other value in five.
    void CompactFloat(float v);
    void Text(std::string_view s);
    void Bytes(std::string_view raw) { out_.append(raw); }

    const std::string& Data() const { return out_; }
    std::string& Data() { return out_; }
    std::size_t Size() const { return out_.size(); }
    void Clear() { out_.clear(); }

private:
    std::string out_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view in) : in_(in) {}

    std::uint8_t U8();
    std::uint64_t Varint();
    std::int64_t Signed() {
        const std::uint64_t u = Varint();
        return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    }
    std::uint32_t U32();
    float F32();
    double F64();
    float CompactFloat();
    // A text of at most `maxBytes`; a longer one fails the reader.
    std::string Text(std::size_t maxBytes);
    // `n` raw bytes (fails when fewer are left).
    std::string_view Bytes(std::size_t n);

    // Fails the reader by hand (a value out of its range).
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return pos_ >= in_.size(); }
    std::size_t Position() const { return pos_; }
    std::size_t Left() const { return failed_ ? 0 : in_.size() - pos_; }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The common CRC-32 (the one zlib and PNG use), so that tools outside the game can check a block.
std::uint32_t Crc32(std::string_view data);

}  // namespace eng
