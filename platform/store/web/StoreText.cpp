/*
 * Turns the store's entries into one JSON object and back. Encode writes members in the order it
 * is handed, while Decode checks each member's kind and sorts the result itself, so a text with
 * its members in another order still loads.
 */
#include "platform/store/web/StoreText.h"

#include <algorithm>

#include "platform/core/Json.h"
#include "platform/store/web/JsonText.h"

namespace eng::storetext {

std::string Encode(const std::vector<KeyValueStore::Entry>& entries) {
    JsonWriter w;
    w.BeginObject();
    for (const KeyValueStore::Entry& e : entries) {
        w.Key(e.key);
        if (e.isInt)
            w.Int(e.number);
        else
            w.String(e.text);
    }
    w.EndObject();
    return w.Str();
}

bool Decode(std::string_view text, std::vector<KeyValueStore::Entry>& out, std::string& reason) {
    out.clear();
    json::Value doc;
    if (!json::Parse(text, doc, reason)) return false;
    if (doc.kind != json::Value::Kind::Object) {
        reason = "not an object of keys";
        return false;
    }
    for (auto& [key, value] : doc.members) {
        if (value.kind == json::Value::Kind::String) {
            out.push_back({key, false, std::move(value.text), 0});
        } else if (value.kind == json::Value::Kind::Int) {
            out.push_back({key, true, {}, value.number});
        } else {
            reason = "the key '" + key + "' holds neither a text nor a whole number";
            // Entries read before the bad member go too, so a refused text yields none of its
            // keys.
            out.clear();
            return false;
        }
    }
    // Strings compare byte by byte as unsigned values, the same order that the map behind
    // KeyValueStore::All gives.
    std::sort(out.begin(), out.end(),
              [](const KeyValueStore::Entry& a, const KeyValueStore::Entry& b) { return a.key < b.key; });
    return true;
}

}  // namespace eng::storetext
