#pragma once
// The player's saved preferences and progress: a key-value store kept in one SQLite file.
//
// The store never throws and never stops the game. A file that is not a readable store is moved
// aside (never deleted) and a fresh one is started; if no file can be written at all, the store
// lives in memory for this session. Run-time write errors (disk full and the like) are logged and
// otherwise ignored, because the game does not check its writes.
//
// Not thread-safe: the game reads and writes it from the main loop only.
//
// In the web page the same store lives in the browser's local storage instead
// (platform/store/web/WebStore.cpp): `path` names the storage item, which holds every key and text
// as one JSON text, and each commit replaces that text whole.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    // The one table a store holds, exactly as it is made: a file whose schema reads otherwise is
    // not the game's.
    static constexpr const char* kSchemaSql =
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT NULL, text TEXT, number INTEGER)";

    // Opens or creates the store file at `path`, creating its parent folders. A file that exists but
    // is not a readable store, or whose tables are not exactly the store's own, is renamed to
    // "<path>.broken-YYYYMMDD-HHMMSS" (local time, with "-2", "-3", ... added if that name is taken)
    // together with any journal beside it, and a fresh store is created in its place. A good file
    // that cannot be written (say a folder stands where its journal goes) is copied into memory:
    // the saved game loads and this session's changes are not saved. If no file can be read at
    // all, the store starts empty in memory.
    explicit KeyValueStore(const std::string& path);
    // A store that lives only in memory, for tests.
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The fallback is returned if the key is absent or holds a whole number.
    std::string GetString(const std::string& key, const std::string& fallback) const;
    void SetString(const std::string& key, const std::string& value);
    // The fallback is returned if the key is absent, holds text, or holds a number that does not fit
    // in an int (only possible if the file was edited by hand).
    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    // Groups writes into one transaction, so a crash keeps either all of them or none. Batches nest:
    // an inner batch joins the outer one, and the outermost one commits when it is destroyed.
    // A Batch must not outlive its store.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

    struct Entry {
        std::string key;
        bool isInt;
        std::string text;  // "" for a whole number
        long long number;  // 0 for text
    };
    // Every entry, sorted by key bytes (for the state dump).
    std::vector<Entry> All() const;

    // Instruments for the kill test, unset in play. `beforeCommit` is called just before a batch
    // commits, when All() already shows the state about to be committed. `beforeWrite` is called
    // before every statement that changes the file (a write, a delete, a commit), so that a test
    // can stop the process at any of them.
    std::function<void()> beforeCommit;
    std::function<void()> beforeWrite;

    // The file in use; "" when the store lives in memory (including after a fallback).
    const std::string& Path() const;
    bool IsPersistent() const;

private:
    struct MemoryTag {};
    explicit KeyValueStore(MemoryTag);

    enum class OpenResult { Ok, Broken, Failed };
    OpenResult OpenFile(const std::string& path, std::string& reason, bool readOnly = false);
    OpenResult CheckSchema(std::string& reason, bool mayCreate);
    OpenResult OpenReadOnlyCopy(const std::string& path, std::string& reason);
    OpenResult Prepare(std::string& reason);
    void OpenMemory();
    void UseWriteAheadLog();
    void Close();

    void BeginBatch();
    void EndBatch();
    bool Exec(const char* sql, const char* what);
    bool CanWrite() const;
    int Step(sqlite3_stmt* stmt);  // a changing statement, after `beforeWrite`
    void CheckWrite(int rc, const char* what, const std::string& key);
    void LogError(const char* what, const std::string& key) const;

    sqlite3* db_ = nullptr;
    std::string path_;
    // Prepared once; each use resets it so that no read lock is held between calls.
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    int batchDepth_ = 0;
    bool batchOpen_ = false;    // whether the outermost batch really began a transaction
    bool batchFailed_ = false;  // a write in the batch failed, so none of it may be kept
#ifdef __EMSCRIPTEN__
    struct WebState;
    std::unique_ptr<WebState> web_;
#endif
};

}  // namespace eng
