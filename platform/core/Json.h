#pragma once
// A small JSON writer for the state dump: objects, arrays, strings, numbers (in the round-trip
// form, so a dumped double reads back exactly), booleans.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view s);
    JsonWriter& Number(double v);  // NaN and infinities are written as null
    JsonWriter& Int(long long v);
    JsonWriter& Bool(bool b);
    JsonWriter& Null();
    // Shorthands for a key followed by a value.
    template <class T>
    JsonWriter& Field(std::string_view key, const T& value);
    JsonWriter& Vec(std::initializer_list<double> values);

    const std::string& Str() const { return out_; }

private:
    void Separator();
    std::string out_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool afterKey_ = false;
};

template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const bool& v) {
    return Key(key).Bool(v);
}
template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const double& v) {
    return Key(key).Number(v);
}
template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const float& v) {
    return Key(key).Number(v);
}
template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const int& v) {
    return Key(key).Int(v);
}
template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const long long& v) {
    return Key(key).Int(v);
}
template <>
inline JsonWriter& JsonWriter::Field(std::string_view key, const std::string& v) {
    return Key(key).String(v);
}

}  // namespace eng
