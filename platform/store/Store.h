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
    // is not a readable store (damaged, not an SQLite file, a folder, a symbolic link, or with tables
    // that are not exactly the store's own) is renamed to "<path>.broken-YYYYMMDD-HHMMSS" (local
    // time, with "-2", "-3", ... added if that name is taken) together with any journal beside it,
    // and a fresh store is created in its place. A link is never followed: it is renamed, and what
    // it points to stays untouched. A good file that cannot be written (say a folder stands where
    // its journal goes) is copied into memory: the saved game loads and this session's changes are
    // not saved. If no file can be read at all, the store starts empty in memory.
    //
    // A read or a write that finds the file damaged later in the session is handled the same way:
    // the file is set aside and a fresh one takes this session's writes.
    explicit KeyValueStore(const std::string& path);
    // A store that lives only in memory, for tests.
    static std::unique_ptr<KeyValueStore> InMemory();
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The fallback is returned if the key is absent or holds a whole number.
    // Reads are not const: one that finds the file damaged swaps it for a fresh one.
    std::string GetString(const std::string& key, const std::string& fallback);
    void SetString(const std::string& key, const std::string& value);
    // The fallback is returned if the key is absent, holds text, or holds a number that does not fit
    // in an int (only possible if the file was edited by hand).
    int GetInt(const std::string& key, int fallback = 0);
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key);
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
    std::vector<Entry> All();
    // Every entry of the store file at `path`, read without changing anything there: no broken file
    // is moved aside, no journal is made (a bug report reads the save as it stands). False with
    // `error` when it is not a readable store.
    static bool ReadEntries(const std::string& path, std::vector<Entry>& out, std::string& error);

    // Instruments for the kill test, unset in play. `beforeCommit` is called just before a batch
    // commits, when All() already shows the state about to be committed. `beforeWrite` is called
    // before every statement that changes the file (a write, a delete, a commit), so that a test
    // can stop the process at any of them.
    std::function<void()> beforeCommit;
    std::function<void()> beforeWrite;

    // The file in use; "" when the store lives in memory (including after a fallback).
    const std::string& Path() const;
    bool IsPersistent() const;
    // The name a broken file was given when it was set aside in this session (the last one), or
    // "": what the player is told on the menu.
    const std::string& KeptAside() const { return keptAside_; }

private:
    struct MemoryTag {};
    explicit KeyValueStore(MemoryTag);

    enum class OpenResult { Ok, Broken, Failed };
    OpenResult OpenFile(const std::string& path, std::string& reason, bool readOnly = false);
    OpenResult SetAsideAndStartAfresh(const std::string& path, std::string& reason, const char* what);
    void UseFile(const std::string& path);
    OpenResult OpenReadOnlyCopy(const std::string& path, std::string& reason);
    OpenResult Prepare(std::string& reason);
    void OpenMemory();
    void UseWriteAheadLog();
    void Close();

    void BeginBatch();
    void EndBatch();
    bool Exec(const char* sql, const char* what);
    bool CanWrite() const;
    // Runs a cached statement that looks `key` up; `onRow` sees the row, if there is one.
    void Lookup(sqlite3_stmt* stmt, const std::string& key, const char* what,
                const std::function<void(sqlite3_stmt*)>& onRow);
    void NoteDamage(int rc);
    void RecoverIfDamaged();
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
    bool damaged_ = false;      // a statement found the file damaged; set aside once no batch is open
    std::string damage_;        // SQLite's words for it
    std::string keptAside_;
#ifdef __EMSCRIPTEN__
    struct WebState;
    std::unique_ptr<WebState> web_;
#endif
};

}  // namespace eng
