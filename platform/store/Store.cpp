#include "platform/store/Store.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <system_error>

#include <stdlib.h>

#include "platform/core/Log.h"
#include "platform/store/SqliteFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using sqlite_file::ColumnText;
using sqlite_file::ErrorText;
using sqlite_file::Printable;
using sqlite_file::Query;
using sqlite_file::SaysBroken;

// How long a read or write waits for another copy of the game that is holding the file. Long enough
// for its commit to finish, short enough that a stuck lock costs only a hitch.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kCreateTable = KeyValueStore::kSchemaSql;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool IsPlainFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // The string outlives the step, so SQLite need not copy it.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

// Resets a cached statement when the call using it returns, so that no lock outlives the call.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) {
    if (path.empty()) {
        Log::Write("Store: no file given; settings are kept in memory for this session");
        OpenMemory();
        return;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows when the file opens

    std::string reason;
    OpenResult result = OpenFile(path, reason);
    if (result == OpenResult::Broken) result = SetAsideAndStartAfresh(path, reason, "is not a readable store");
    if (result == OpenResult::Failed && IsPlainFile(path)) {
        // The save itself may be fine while something beside it stops SQLite from writing: then
        // the player's progress is loaded and played with, and only this session's is lost.
        std::string copyReason;
        if (OpenReadOnlyCopy(path, copyReason) == OpenResult::Ok) {
            std::string blocker;
            for (const char* suffix : sqlite_file::kSideFiles) {
                if (Exists(path + suffix) && !IsPlainFile(path + suffix))
                    blocker = "; " + Printable(path + suffix) + " is in the way and is not a file";
            }
            Log::Write("Store: cannot write " + Printable(path) + " (" + reason + blocker +
                       "); loaded the saved game read-only: progress made in this session will not be saved");
            return;
        }
    }
    if (result != OpenResult::Ok) {
        Log::Write("Store: cannot use " + Printable(path) + " (" + reason +
                   "); settings are kept in memory for this session");
        OpenMemory();
        return;
    }
    UseFile(path);
}

KeyValueStore::OpenResult KeyValueStore::SetAsideAndStartAfresh(const std::string& path, std::string& reason,
                                                                const char* what) {
    Close();
    std::string moveError;
    const std::string aside = sqlite_file::SetAside(path, moveError, "Store: ");
    if (aside.empty()) {
        reason += "; could not move it aside: " + moveError;
        return OpenResult::Failed;
    }
    Log::Write("Store: " + Printable(path) + " " + what + " (" + reason + "); moved it to " + Printable(aside) +
               " and started a fresh one");
    keptAside_ = aside;
    return OpenFile(path, reason);
}

void KeyValueStore::UseFile(const std::string& path) {
    path_ = path;
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Log::Write("Store: " + Printable(path) + " is read-only; changes will not be saved");
    } else {
        UseWriteAheadLog();
    }
}

void KeyValueStore::UseWriteAheadLog() {
    // The game commits while it runs (every purchase is a save), and a commit must fit in a frame.
    // With the default journal each commit waits for the disk two or three times (2-15 ms here); a
    // write-ahead log with NORMAL syncing does not wait at commit (about 0.15 ms). A committed save
    // still survives the game crashing or being killed; a power cut can lose the last few commits,
    // never part of one. If the mode cannot be had (a file system without shared memory) the store
    // goes on with the default journal, slower but just as whole.
    std::string mode;
    const int rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { mode = ColumnText(row, 0); });
    if (rc != SQLITE_OK || mode != "wal") {
        Log::Write("Store: no write-ahead log for " + Printable(path_) + " (" +
                   (rc != SQLITE_OK ? ErrorText(db_, rc) : "journal mode " + Printable(mode)) +
                   "); saves wait for the disk");
        return;
    }
    Exec("PRAGMA synchronous=NORMAL", "set the sync level");
}

KeyValueStore::KeyValueStore(MemoryTag) { OpenMemory(); }

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(MemoryTag{}));
}

KeyValueStore::~KeyValueStore() {
    if (batchDepth_ > 0) Log::Write("Store: closed while a batch was open; the batch's writes are dropped");
    Close();
}

KeyValueStore::OpenResult KeyValueStore::OpenFile(const std::string& path, std::string& reason, bool readOnly) {
    Close();
    sqlite_file::OpenOptions options;
    options.schemaSql = kCreateTable;
    // A copy to be read (see OpenReadOnlyCopy) must already be there and is never given a table.
    options.mayCreate = !readOnly;
    options.busyTimeoutMs = kBusyTimeoutMs;
    switch (sqlite_file::Open(path, options, db_, reason, "Store: ")) {
        case sqlite_file::Opened::Broken: return OpenResult::Broken;
        case sqlite_file::Opened::Failed: return OpenResult::Failed;
        case sqlite_file::Opened::Ok: break;
    }
    if (readOnly) return OpenResult::Ok;
    return Prepare(reason);
}

KeyValueStore::OpenResult KeyValueStore::OpenReadOnlyCopy(const std::string& path, std::string& reason) {
    // Something beside the file (a folder named like its journal or its log) stops SQLite from
    // opening it in place. A copy of the file and of its write-ahead log, in a folder of its own,
    // opens as the file would have, with every committed save; it is read into memory, which then
    // takes the game's writes for the rest of the session, and the copy is removed.
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "tobin-save-XXXXXX").string();
    if (ec || !mkdtemp(folder.data())) {
        reason = "no folder for a copy";
        return OpenResult::Failed;
    }
    struct RemoveOnExit {
        std::string folder;
        ~RemoveOnExit() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const std::string copy = folder + "/save.db";
    fs::copy_file(path, copy, ec);
    std::error_code noLog;  // a log that is not there is no error
    if (!ec && fs::is_regular_file(fs::symlink_status(path + "-wal", noLog)))
        fs::copy_file(path + "-wal", copy + "-wal", ec);
    if (ec) {
        reason = "cannot copy it: " + ec.message();
        return OpenResult::Failed;
    }
    OpenResult result = OpenFile(copy, reason, /*readOnly=*/true);
    if (result != OpenResult::Ok) return result;
    sqlite3* memory = nullptr;
    int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(memory);
        if (backup) sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        reason = ErrorText(memory, rc);
        if (memory) sqlite3_close_v2(memory);
        Close();
        return OpenResult::Failed;
    }
    Close();
    db_ = memory;
    sqlite3_extended_result_codes(db_, 1);
    return Prepare(reason);
}

KeyValueStore::OpenResult KeyValueStore::Prepare(std::string& reason) {
    struct Wanted {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&get_, "SELECT is_int, text, number FROM kv WHERE key = ?1"},
        // A key holds one kind at a time, so replacing the row switches its kind as well.
        {&set_, "INSERT OR REPLACE INTO kv(key, is_int, text, number) VALUES(?1, ?2, ?3, ?4)"},
        {&has_, "SELECT 1 FROM kv WHERE key = ?1"},
        {&delete_, "DELETE FROM kv WHERE key = ?1"},
        {&all_, "SELECT key, is_int, text, number FROM kv ORDER BY key"},
    };
    for (const Wanted& w : wanted) {
        const int rc = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = ErrorText(db_, rc);
            Close();
            return SaysBroken(rc) ? OpenResult::Broken : OpenResult::Failed;
        }
    }
    return OpenResult::Ok;
}

void KeyValueStore::OpenMemory() {
    Close();
    path_.clear();
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    std::string reason;
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        Close();
    } else if (Prepare(reason) == OpenResult::Ok) {
        return;
    }
    // Every call now answers with its fallback; the game still runs, it just remembers nothing.
    Log::Write("Store: cannot even open a store in memory (" + reason + "); nothing will be remembered");
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &has_, &delete_, &all_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::Lookup(sqlite3_stmt* stmt, const std::string& key, const char* what,
                           const std::function<void(sqlite3_stmt*)>& onRow) {
    if (!stmt) return;
    {
        ResetOnExit reset{stmt};
        if (!BindText(stmt, 1, key)) {
            LogError(what, key);
            return;
        }
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            onRow(stmt);
        } else if (rc != SQLITE_DONE) {
            LogError(what, key);
            NoteDamage(rc);
        }
    }
    RecoverIfDamaged();
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) {
    std::string value = fallback;
    Lookup(get_, key, "read", [&](sqlite3_stmt* row) {
        if (sqlite3_column_int(row, 0) == 0 && sqlite3_column_type(row, 1) == SQLITE_TEXT) value = ColumnText(row, 1);
    });
    return value;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) {
    int value = fallback;
    Lookup(get_, key, "read", [&](sqlite3_stmt* row) {
        if (sqlite3_column_int(row, 0) != 0 && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (number >= INT_MIN && number <= INT_MAX) value = static_cast<int>(number);
        }
    });
    return value;
}

bool KeyValueStore::HasKey(const std::string& key) {
    bool found = false;
    Lookup(has_, key, "look up", [&](sqlite3_stmt*) { found = true; });
    return found;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (!CanWrite()) return;
    {
        ResetOnExit reset{set_};
        int rc = BindText(set_, 1, key) && BindText(set_, 3, value) ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, 0);
        if (rc == SQLITE_OK) rc = sqlite3_bind_null(set_, 4);
        if (rc == SQLITE_OK) rc = Step(set_);
        CheckWrite(rc, "write", key);
    }
    RecoverIfDamaged();
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    if (!CanWrite()) return;
    {
        ResetOnExit reset{set_};
        int rc = BindText(set_, 1, key) ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, 1);
        if (rc == SQLITE_OK) rc = sqlite3_bind_null(set_, 3);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_, 4, value);
        if (rc == SQLITE_OK) rc = Step(set_);
        CheckWrite(rc, "write", key);
    }
    RecoverIfDamaged();
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (!CanWrite()) return;
    {
        ResetOnExit reset{delete_};
        int rc = BindText(delete_, 1, key) ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK) rc = Step(delete_);
        CheckWrite(rc, "delete", key);
    }
    RecoverIfDamaged();
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() {
    std::vector<Entry> entries;
    if (!all_) return entries;
    {
        ResetOnExit reset{all_};
        int rc;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
            Entry entry{ColumnText(all_, 0), sqlite3_column_int(all_, 1) != 0, {}, 0};
            if (entry.isInt) {
                entry.number = sqlite3_column_int64(all_, 3);
            } else {
                entry.text = ColumnText(all_, 2);
            }
            entries.push_back(std::move(entry));
        }
        if (rc != SQLITE_DONE) {
            LogError("list", "all keys");
            NoteDamage(rc);
        }
    }
    RecoverIfDamaged();
    return entries;
}

void KeyValueStore::NoteDamage(int rc) {
    if (!SaysBroken(rc) || path_.empty() || damaged_) return;
    damaged_ = true;
    damage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
}

void KeyValueStore::RecoverIfDamaged() {
    // Inside a batch the file stays until the batch has ended (and been rolled back).
    if (!damaged_ || batchDepth_ > 0) return;
    damaged_ = false;
    // The check at open found nothing, yet the file fails as it is read: it is as broken as one
    // caught at open, and the rest of this session's saves must not go into it.
    const std::string path = path_;
    std::string reason = damage_;
    if (SetAsideAndStartAfresh(path, reason, "could not be read") == OpenResult::Ok) {
        UseFile(path);
        return;
    }
    Log::Write("Store: cannot use " + Printable(path) + " (" + reason +
               "); settings are kept in memory for this session");
    OpenMemory();
}

bool KeyValueStore::ReadEntries(const std::string& path, std::vector<Entry>& out, std::string& error) {
    out.clear();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, is_int, text, number FROM kv ORDER BY key", -1, &all, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
        Entry entry{ColumnText(all, 0), sqlite3_column_int(all, 1) != 0, {}, 0};
        if (entry.isInt)
            entry.number = sqlite3_column_int64(all, 3);
        else
            entry.text = ColumnText(all, 2);
        out.push_back(std::move(entry));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(all);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

const std::string& KeyValueStore::Path() const { return path_; }

bool KeyValueStore::IsPersistent() const { return db_ != nullptr && !path_.empty(); }

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }

KeyValueStore::Batch::~Batch() { store_.EndBatch(); }

void KeyValueStore::BeginBatch() {
    if (batchDepth_++ > 0) return;  // joins the batch already open
    batchFailed_ = false;
    // IMMEDIATE takes the write lock now, so the batch cannot fail half-way for want of it.
    batchOpen_ = db_ && Exec("BEGIN IMMEDIATE", "begin a batch");
    if (db_ && !batchOpen_) {
        // Writing the batch key by key instead could leave half of it behind; dropping it keeps the
        // previous save whole.
        batchFailed_ = true;
        Log::Write("Store: the batch's writes are dropped");
    }
}

void KeyValueStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    const bool open = batchOpen_;
    const bool failed = batchFailed_;
    batchOpen_ = false;
    batchFailed_ = false;
    if (!open) {
        RecoverIfDamaged();
        return;
    }
    if (sqlite3_get_autocommit(db_)) {
        // SQLite already rolled the transaction back after an error in it.
        Log::Write("Store: a batch was rolled back after an error; the previous values are kept");
        RecoverIfDamaged();
        return;
    }
    if (failed) {
        Log::Write("Store: a write in a batch failed; rolling the whole batch back");
        Exec("ROLLBACK", "roll back a batch");
        RecoverIfDamaged();
        return;
    }
    if (beforeCommit) beforeCommit();
    if (beforeWrite) beforeWrite();
    if (!Exec("COMMIT", "commit a batch") && !sqlite3_get_autocommit(db_)) {
        // Left open, the transaction would swallow every later write; the previous values stay.
        Exec("ROLLBACK", "roll back a batch");
    }
    RecoverIfDamaged();
}

bool KeyValueStore::Exec(const char* sql, const char* what) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Write(std::string("Store: cannot ") + what + ": " + (message ? message : sqlite3_errstr(rc)));
        NoteDamage(rc);
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

int KeyValueStore::Step(sqlite3_stmt* stmt) {
    if (beforeWrite) beforeWrite();
    return sqlite3_step(stmt);
}

bool KeyValueStore::CanWrite() const {
    // Inside a failed batch the rest of it is dropped too: the batch is kept whole or not at all.
    return set_ != nullptr && !(batchDepth_ > 0 && batchFailed_);
}

void KeyValueStore::CheckWrite(int rc, const char* what, const std::string& key) {
    if (rc == SQLITE_DONE) return;
    LogError(what, key);
    NoteDamage(rc);
    if (batchDepth_ > 0) batchFailed_ = true;
}

void KeyValueStore::LogError(const char* what, const std::string& key) const {
    Log::Write(std::string("Store: cannot ") + what + " \"" + Printable(key) +
               "\": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
}

}  // namespace eng
