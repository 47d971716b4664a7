#pragma once
// The key-value store as the one text the web page keeps in the browser's storage: a JSON object
// with a member per key, in key order; a text is a JSON string and a whole number a JSON number:
//
//   {"MusicVolume":80,"money":"12.5","sound":"True"}
//
// The keys and the texts are those of save.db, byte for byte (for the well-formed UTF-8 the game
// writes). The whole store is one value, so that writing it is one atomic write of the browser's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Store.h"

namespace eng::storetext {

// `entries` sorted by key bytes, each key once (as KeyValueStore::All gives them).
std::string Encode(const std::vector<KeyValueStore::Entry>& entries);
// False, with a reason, unless `text` is exactly such an object (a member that is neither a text
// nor a whole number, a number outside what the store holds, or any flaw of the JSON refuses it).
// The entries come back sorted by key bytes.
bool Decode(std::string_view text, std::vector<KeyValueStore::Entry>& out, std::string& reason);

}  // namespace eng::storetext
