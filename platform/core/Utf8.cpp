/*
 * Recognises well-formed UTF-8 and turns arbitrary bytes into text for one line. Printable steps
 * through its input with SequenceAt, copying good sequences whole and escaping bad bytes one at a
 * time.
 */
#include "platform/core/Utf8.h"

namespace eng::utf8 {

std::size_t SequenceAt(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller must pass an `at` inside the text, since this read has no check.
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The range the second byte may take narrows for the leads that could start an overlong form,
    // a surrogate (U+D800-DFFF) or a value beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // Comes before the continuation bytes are read, so a sequence cut short is not read past the
    // end.
    if (at + length > s.size()) return 0;
    // For ed a0 80, a surrogate, a0 is above the narrowed limit 9f, so the result is 0.
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    return length;
}

std::string Printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    std::string out;
    out.reserve(s.size());
    auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = SequenceAt(s, i);
        // Control bytes and DEL are well-formed, so they need their own test. Only one byte is
        // skipped, as the next may start a good sequence.
        if (n == 0 || b < 0x20 || b == 0x7f) {
            escape(b);
            ++i;
        } else if (s.substr(i, n) == kByteOrderMark) {
            for (char c : kByteOrderMark) escape(static_cast<unsigned char>(c));
            i += n;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace eng::utf8
