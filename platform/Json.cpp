/*
 * Builds compact JSON by appending to one string; calls return the writer, so they chain. Each
 * value first passes through Separator, which decides on a comma from a stack with one flag per
 * open object or array. Begin and End calls must pair up, and inside an object a Key must precede
 * each value.
 */
#include "platform/Json.h"

#include <cmath>
#include <cstdio>

#include "platform/Format.h"

namespace eng {

void JsonWriter::Separator() {
    // A value right after its key takes no comma: in {"a":1,"b":2} the comma comes from the second
    // key. Clearing the flag lets that key get it.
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
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view s) {
    Separator();
    out_ += '"';
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as below 0x20 and pass through
    // unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out_ += buf;
                } else {
                    out_ += static_cast<char>(c);
                }
        }
    }
    out_ += '"';
    return *this;
}
JsonWriter& JsonWriter::Number(double v) {
    // JSON has no NaN or infinity. Null runs Separator itself, so this returns first, or a second
    // comma could appear.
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
