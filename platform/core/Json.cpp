/*
 * Appends JSON text to a single string, using a stack with one flag per open container to decide
 * where commas go. Values and opening brackets pass through Separator first; closing brackets only
 * pop the stack. Callers must match each Begin with its End and, inside an object, write a key
 * before each value.
 */
#include "platform/core/Json.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Format.h"
#include "platform/core/Utf8.h"

namespace eng {

// A value right after a key takes no comma, and neither does the first element of a container or a
// top-level value. In {"a":1,"b":2} only the key "b" finds its flag already false.
void JsonWriter::Separator() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separator();
    out_ += '{';
    // Pushed after Separator, which must clear the parent's flag, not the new one.
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Separator();
    out_ += '[';
    first_.push_back(true);
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
    String(key);
    out_ += ':';
    // Set only after String, whose own Separator call would otherwise use it up.
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view s) {
    Separator();
    out_ += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8::SequenceAt(s, i);
        if (n == 0) {
            // A store text or a log line may hold any bytes; JSON holds only UTF-8, so a byte that
            // is not part of a well-formed sequence becomes the replacement character.
            out_ += "\\ufffd";
            ++i;
            continue;
        }
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    // Copies the whole sequence, so a multi-byte character stays intact.
                    out_.append(s, i, n);
                }
        }
        i += n;
    }
    out_ += '"';
    return *this;
}
JsonWriter& JsonWriter::Number(double v) {
    // Tested before Separator, because Null calls it too and a second call would add a stray
    // comma.
    if (!std::isfinite(v)) return Null();
    Separator();
    std::string s = fmt::RoundTrip(v);
    // JSON wants "1e+15" style exponents; the round-trip form writes "1E+15", which is valid JSON.
    out_ += s;
    return *this;
}
JsonWriter& JsonWriter::Int(long long v) {
    Separator();
    out_ += std::to_string(v);
    return *this;
}
JsonWriter& JsonWriter::Bool(bool b) {
    Separator();
    out_ += b ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::Null() {
    Separator();
    out_ += "null";
    return *this;
}
JsonWriter& JsonWriter::Vec(std::initializer_list<double> values) {
    BeginArray();
    for (double v : values) Number(v);
    return EndArray();
}

}  // namespace eng
