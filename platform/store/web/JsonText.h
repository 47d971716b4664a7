#pragma once
// A small strict JSON reader for what the web page keeps in the browser's storage: the store's text
// and the local game services' text. It reads objects, arrays, strings, whole numbers, true, false
// and null; a number with a fraction or an exponent, a duplicate key, bytes after the value or any
// other flaw refuses the whole text, so a damaged value is never half-read.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::json {

struct Value {
    enum class Kind { Null, Bool, Int, String, Array, Object } kind = Kind::Null;
    bool flag = false;
    long long number = 0;
    std::string text;
    std::vector<Value> items;                            // an array's elements
    std::vector<std::pair<std::string, Value>> members;  // an object's members, in the text's order

    // The member named `key` of an object, or nullptr.
    const Value* Find(std::string_view key) const;
};

// False, with a reason, when `text` is not one JSON value as described above.
bool Parse(std::string_view text, Value& out, std::string& reason);

}  // namespace eng::json
