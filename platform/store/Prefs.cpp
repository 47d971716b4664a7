/*
 * Hands out the store given to Use, or else an in-memory one made on first request; Use(nullptr)
 * replaces that one.
 */
#include "platform/store/Prefs.h"

namespace eng {
namespace {
KeyValueStore* g_store = nullptr;
std::unique_ptr<KeyValueStore> g_memory;
}  // namespace

KeyValueStore& Prefs::Store() {
    if (g_store) return *g_store;
    if (!g_memory) g_memory = KeyValueStore::InMemory();
    return *g_memory;
}

void Prefs::Use(KeyValueStore* store) {
    g_store = store;
    if (!store) g_memory = KeyValueStore::InMemory();
}

}  // namespace eng
