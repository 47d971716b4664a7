// The key-value store of the web page: every entry in memory, the whole store written to one item of
// the browser's local storage at each commit (platform/store/web/StoreText.h gives its text). A write
// outside a batch commits at once; a batch commits once, when the outermost batch ends, so a save is
// one atomic write: a page closed half-way keeps the previous save whole.
//
// As with the file: an item that is not a readable store is kept aside under
// "<name>.broken-YYYYMMDD-HHMMSS" (never deleted) and a fresh store starts; a browser that refuses
// the storage leaves the store in memory for this visit, with a log line.
#include <climits>
#include <map>

#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/store/web/BrowserStorage.h"
#include "platform/store/web/StoreText.h"

namespace eng {

struct KeyValueStore::WebState {
    std::map<std::string, Entry> entries;
    bool persistent = false;
    bool dirty = false;  // changed inside the open batch

    // A change has been made: outside a batch it is committed now, inside one it waits for the
    // batch's end.
    void Changed(KeyValueStore& store) {
        dirty = true;
        if (store.batchDepth_ == 0) Commit(store, false);
    }
    void Commit(KeyValueStore& store, bool batch) {
        dirty = false;
        if (!store.IsPersistent()) return;
        if (batch && store.beforeCommit) store.beforeCommit();
        if (store.beforeWrite) store.beforeWrite();
        if (!browser::StorageSet(store.path_, storetext::Encode(store.All())))
            Log::Write("Store: cannot write '" + store.path_ +
                       "' (the browser's storage is full or refused); the change is kept for this visit only");
    }
};

namespace {

// The first free name beside `name` for a damaged text.
std::string BrokenName(const std::string& name) {
    const std::string base = name + ".broken-" + browser::LocalStamp();
    std::string candidate = base;
    for (int n = 2; browser::StorageHas(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path), web_(std::make_unique<WebState>()) {
    std::string text;
    switch (browser::StorageGet(path, text)) {
        case browser::Read::Unavailable:
            Log::Write("Store: the browser's storage cannot be used; this visit's progress is not kept");
            path_.clear();
            return;
        case browser::Read::Missing: break;
        case browser::Read::Found: {
            std::vector<Entry> entries;
            std::string reason;
            if (storetext::Decode(text, entries, reason)) {
                for (Entry& e : entries) web_->entries[e.key] = std::move(e);
                break;
            }
            const std::string aside = BrokenName(path);
            if (!browser::StorageSet(aside, text)) {
                // Kept nowhere else, the damaged text must not be overwritten: this visit plays in memory.
                Log::Write("Store: '" + path + "' is not a readable store (" + reason +
                           ") and cannot be kept aside; this visit's progress is not kept");
                path_.clear();
                return;
            }
            Log::Write("Store: '" + path + "' is not a readable store (" + reason + "); kept as '" + aside +
                       "', starting fresh");
            keptAside_ = aside;
            break;
        }
    }
    web_->persistent = true;
    if (!browser::StorageSet(path_, storetext::Encode(All())))
        Log::Write("Store: cannot write '" + path_ + "'; changes may not be kept");
}

KeyValueStore::KeyValueStore(MemoryTag) : web_(std::make_unique<WebState>()) {}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(MemoryTag{}));
}

KeyValueStore::~KeyValueStore() = default;

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    auto it = web_->entries.find(key);
    return it != web_->entries.end() && !it->second.isInt ? it->second.text : fallback;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) {
    auto it = web_->entries.find(key);
    if (it == web_->entries.end() || !it->second.isInt) return fallback;
    const long long v = it->second.number;
    return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    web_->entries[key] = Entry{key, false, value, 0};
    web_->Changed(*this);
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    web_->entries[key] = Entry{key, true, {}, value};
    web_->Changed(*this);
}

bool KeyValueStore::HasKey(const std::string& key) { return web_->entries.count(key) != 0; }

void KeyValueStore::DeleteKey(const std::string& key) {
    if (web_->entries.erase(key) == 0) return;
    web_->Changed(*this);
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() {
    std::vector<Entry> out;
    out.reserve(web_->entries.size());
    for (const auto& [key, entry] : web_->entries) out.push_back(entry);
    return out;
}

const std::string& KeyValueStore::Path() const { return path_; }

bool KeyValueStore::IsPersistent() const { return web_->persistent && !path_.empty(); }

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }

KeyValueStore::Batch::~Batch() { store_.EndBatch(); }

void KeyValueStore::BeginBatch() { ++batchDepth_; }

void KeyValueStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;  // an inner batch joins the outer one
    if (web_->dirty) web_->Commit(*this, true);
}

}  // namespace eng
