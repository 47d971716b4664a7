#pragma once
// The one key-value store of the running game. The app opens it in the save folder; tests and tools
// that open none get a store in memory.
#include "platform/store/Store.h"

namespace eng {

class Prefs {
public:
    static KeyValueStore& Store();
    // Uses `store` from now on (not owned); nullptr goes back to a fresh in-memory store.
    static void Use(KeyValueStore* store);
};

}  // namespace eng
