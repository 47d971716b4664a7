/*
 * Turns a JSON text into a tree of Value nodes in one forward pass. The first byte of a value
 * picks the function that reads it, and on success each function leaves the position just past
 * what it consumed, which is where its caller goes on. A failure returns false through every
 * level, and Parse then hands out the reason and an emptied Value, so a half-read tree never
 * reaches the caller.
 */
#include "platform/store/web/JsonText.h"

#include <climits>
#include <cstdint>

namespace eng::json {
namespace {

// Deep enough for what the page writes (two levels), shallow enough that a hostile text cannot
// exhaust the stack.
constexpr int kMaxDepth = 32;

// Good for one Document call, as neither the position nor the reason is ever reset. It views the
// text without copying it, so the text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool Document(Value& out) {
        SkipSpace();
        if (!ReadValue(out, 0)) return false;
        SkipSpace();
        // The value must be the whole text: "1 2" fails at byte 2.
        return pos_ == s_.size() || Fail("text after the value");
    }
    const std::string& Reason() const { return reason_; }

private:
    bool Fail(const char* why) {
        // The first reason is kept. Returning false lets callers report and give up in one
        // statement.
        if (reason_.empty()) reason_ = std::string(why) + " at byte " + std::to_string(pos_);
        return false;
    }
    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Literal(std::string_view word) {
        // Near the end substr yields a shorter piece, which simply compares unequal, so "tru"
        // fails without reading past the text.
        if (s_.substr(pos_, word.size()) != word) return Fail("an unknown word");
        pos_ += word.size();
        return true;
    }

    bool ReadValue(Value& out, int depth) {
        // The outermost value has depth 0 and each object or array adds one, so 33 nested arrays
        // are read and a 34th is refused.
        if (depth > kMaxDepth) return Fail("values nested too deep");
        if (pos_ >= s_.size()) return Fail("the text ends where a value should be");
        const char c = s_[pos_];
        if (c == '{') return ReadObject(out, depth);
        if (c == '[') return ReadArray(out, depth);
        if (c == '"') {
            out.kind = Value::Kind::String;
            return ReadString(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return ReadInt(out);
        if (c == 't' || c == 'f') {
            out.kind = Value::Kind::Bool;
            out.flag = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        // Whatever began like no other kind ends up here, and Literal refuses it unless it is
        // exactly "null".
        out.kind = Value::Kind::Null;
        return Literal("null");
    }

    bool ReadObject(Value& out, int depth) {
        out.kind = Value::Kind::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("a key should be here");
            std::string key;
            if (!ReadString(key)) return false;
            // Refused before its value is read: {"a":1,"a":2} fails at byte 10, just after the
            // second key.
            if (out.Find(key)) return Fail("a key given twice");
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("':' should be here");
            ++pos_;
            SkipSpace();
            // The member is added first and filled in place. The reference stays valid because the
            // nested call grows only the new value's own lists, not this one.
            out.members.emplace_back(std::move(key), Value{});
            if (!ReadValue(out.members.back().second, depth + 1)) return false;
            SkipSpace();
            // After a comma the loop demands another key, so {"a":1,} is refused.
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("',' or '}' should be here");
        }
    }

    bool ReadArray(Value& out, int depth) {
        out.kind = Value::Kind::Array;
        ++pos_;
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            // A comma before the closing bracket fails too: ReadValue finds ']' where a value
            // should start.
            out.items.emplace_back();
            if (!ReadValue(out.items.back(), depth + 1)) return false;
            SkipSpace();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("',' or ']' should be here");
        }
    }

    // A whole number that fits a long long; JSON's fractions and exponents are not the page's.
    bool ReadInt(Value& out) {
        out.kind = Value::Kind::Int;
        const bool negative = s_[pos_] == '-';
        if (negative) ++pos_;
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return Fail("a digit should be here");
        // A lone 0 passes, also after a minus sign, while 007 does not.
        if (s_[pos_] == '0' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9')
            return Fail("a number with a leading zero");
        // Gathered as a negative number, whose range reaches one further than the positive one.
        long long value = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            const int digit = s_[pos_] - '0';
            // Tests the next step before taking it, as signed overflow is undefined. With
            // -922337203685477580 gathered, a digit 8 gives exactly LLONG_MIN and passes; a 9
            // raises the limit to -922337203685477579 and is refused.
            if (value < (LLONG_MIN + digit) / 10) return Fail("a number too large");
            value = value * 10 - digit;
            ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E'))
            return Fail("a number that is not whole");
        // 9223372036854775808 fits only with its minus sign; negating it below would overflow.
        if (!negative && value == LLONG_MIN) return Fail("a number too large");
        out.number = negative ? value : -value;
        return true;
    }

    int Hex4() {
        // Returns -1 for too few or wrong digits, which no four hex digits can give; both callers'
        // range checks catch it.
        if (pos_ + 4 > s_.size()) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                return -1;
        }
        return v;
    }

    // Splits the code point into six-bit groups behind a lead byte that tells the length: 0x20AC
    // becomes E2 82 AC.
    static void PutUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // The store's texts are bytes: what the writer escaped (control bytes, quotes, backslashes) comes
    // back as it was, and every other byte is taken as it stands.
    bool ReadString(std::string& out) {
        // Callers have already seen the quote. Bytes are appended to `out`, so it must come in
        // empty.
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= s_.size()) return Fail("a text without its closing quote");
            const char c = s_[pos_++];
            if (c == '"') return true;
            // Without the cast, bytes from 0x80 up could be negative where char is signed, and
            // would be refused as control bytes.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("a control byte inside a text");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return Fail("a text without its closing quote");
            const char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    int cp = Hex4();
                    if (cp < 0) return Fail("a bad \\u escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u')
                            return Fail("half of a surrogate pair");
                        pos_ += 2;
                        const int low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("half of a surrogate pair");
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        PutUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(cp) - 0xD800) << 10) +
                                         (static_cast<std::uint32_t>(low) - 0xDC00));
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return Fail("half of a surrogate pair");
                    } else {
                        PutUtf8(out, static_cast<std::uint32_t>(cp));
                    }
                    break;
                }
                default: return Fail("an unknown escape");
            }
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::string reason_;
};

}  // namespace

// Gives null for a missing key and for a value without members. The pointer lasts only until the
// member list changes.
const Value* Value::Find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

bool Parse(std::string_view text, Value& out, std::string& reason) {
    // Cleared first, because the reader appends to the lists and would otherwise mix in what an
    // earlier parse left.
    out = Value{};
    Reader reader(text);
    if (reader.Document(out)) return true;
    reason = reader.Reason();
    out = Value{};
    return false;
}

}  // namespace eng::json
