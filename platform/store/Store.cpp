#include "platform/store/Store.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include <stdlib.h>

#include "platform/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// How long a read or write waits for another copy of the game that is holding the file. Long enough
// for its commit to finish, short enough that a stuck lock costs only a hitch.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kCreateTable = KeyValueStore::kSchemaSql;

// Files SQLite may keep beside the store; they belong to it and move with it when it is set aside.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// Only these say the file itself is bad. Anything else (locked, no permission, out of memory) is a
// passing condition, and a player's save must never be set aside because of one.
bool SaysBroken(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Keys may hold newlines and control bytes; a log line must stay one line.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Runs one statement of fixed text, handing each row to `onRow`. Returns SQLITE_OK or the error.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (onRow) onRow(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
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

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local) == 0) return "00000000-000000";
    return buffer;
}

// Moves a broken store (and its journal, if any) to a fresh "<path>.broken-<stamp>" name. Nothing is
// ever deleted: the player or a developer may want to look at it. Returns the new name, or "" with
// `error` set.
std::string SetAside(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec))) {
        error = "it is not a regular file";
        return {};
    }
    const std::string base = path + ".broken-" + LocalStamp();
    std::string aside = base;
    for (int counter = 2; Exists(aside); ++counter) {
        if (counter > 9999) {
            error = "no free name beside it";
            return {};
        }
        aside = base + "-" + std::to_string(counter);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kSideFiles) {
        const std::string side = path + suffix;
        if (!Exists(side)) continue;
        fs::rename(side, aside + suffix, ec);
        if (ec) Log::Write("Store: could not move " + Printable(side) + " aside: " + ec.message());
    }
    return aside;
}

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
    if (result == OpenResult::Broken) {
        std::string moveError;
        const std::string aside = SetAside(path, moveError);
        if (aside.empty()) {
            reason += "; could not move it aside: " + moveError;
            result = OpenResult::Failed;
        } else {
            Log::Write("Store: " + Printable(path) + " is not a readable store (" + reason + "); moved it to " +
                       Printable(aside) + " and started a fresh one");
            result = OpenFile(path, reason);
        }
    }
    if (result == OpenResult::Failed && fs::is_regular_file(fs::status(path, ec))) {
        // The save itself may be fine while something beside it stops SQLite from writing: then
        // the player's progress is loaded and played with, and only this session's is lost.
        std::string copyReason;
        if (OpenReadOnlyCopy(path, copyReason) == OpenResult::Ok) {
            std::string blocker;
            for (const char* suffix : kSideFiles) {
                if (Exists(path + suffix) && !fs::is_regular_file(fs::symlink_status(path + suffix, ec)))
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
    // A copy to be read (see OpenReadOnlyCopy) must already be there and is never given a table.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | (readOnly ? 0 : SQLITE_OPEN_CREATE), nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        Close();
        return SaysBroken(rc) ? OpenResult::Broken : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The file comes from disk and could have been edited: refuse schema tricks it might carry.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    auto fail = [&](int code) {
        reason = ErrorText(db_, code);
        Close();
        return SaysBroken(code) ? OpenResult::Broken : OpenResult::Failed;
    };

    // A quick check reads every page, which is cheap for a store this small and catches damage
    // before the game trusts any of it.
    std::string damage;
    rc = Query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        const std::string line = ColumnText(row, 0);
        if (line != "ok" && damage.empty()) damage = line;
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (!damage.empty()) {
        // The report runs to many lines, one per bad page; the start of it is enough for the log.
        constexpr std::size_t kShown = 160;
        reason = "damaged: " + Printable(damage.substr(0, kShown)) + (damage.size() > kShown ? "..." : "");
        Close();
        return OpenResult::Broken;
    }

    const OpenResult schema = CheckSchema(reason, /*mayCreate=*/!readOnly);
    if (schema != OpenResult::Ok || readOnly) return schema;
    return Prepare(reason);
}

KeyValueStore::OpenResult KeyValueStore::CheckSchema(std::string& reason, bool mayCreate) {
    // The file must hold exactly what the game makes: the kv table and the index of its key, as
    // written by kCreateTable. Anything else (another table, a view, a trigger that would run on
    // the game's own writes) means the file is not the game's, and none of it is trusted.
    struct SchemaRow {
        std::string type, name, table, sql;
        bool hasSql;
    };
    std::vector<SchemaRow> rows;
    const int rc =
        Query(db_, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", [&](sqlite3_stmt* row) {
            rows.push_back({ColumnText(row, 0), ColumnText(row, 1), ColumnText(row, 2), ColumnText(row, 3),
                            sqlite3_column_type(row, 3) != SQLITE_NULL});
        });
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        Close();
        return SaysBroken(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Broken : OpenResult::Failed;
    }
    if (rows.empty()) {
        if (!mayCreate) {
            reason = "it is empty";
            Close();
            return OpenResult::Failed;
        }
        // An empty database: a new file, or one whose creation was cut short.
        const int created = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (created != SQLITE_OK) {
            reason = ErrorText(db_, created);
            Close();
            return SaysBroken(created) ? OpenResult::Broken : OpenResult::Failed;
        }
        return OpenResult::Ok;
    }
    const bool exact = rows.size() == 2 &&                                                    //
                       rows[0].type == "index" && rows[0].name == "sqlite_autoindex_kv_1" &&  //
                       rows[0].table == "kv" && !rows[0].hasSql &&                            //
                       rows[1].type == "table" && rows[1].name == "kv" && rows[1].sql == kCreateTable;
    if (!exact) {
        std::string found;
        for (const SchemaRow& r : rows) {
            if (r.name == "sqlite_autoindex_kv_1") continue;
            found += (found.empty() ? "" : ", ") + r.type + " '" + Printable(r.name) + "'";
        }
        reason =
            "its tables are not the game's (it holds " + (found.empty() ? std::string("no kv table") : found) + ")";
        Close();
        return OpenResult::Broken;
    }
    return OpenResult::Ok;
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

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    if (!get_) return fallback;
    ResetOnExit reset{get_};
    if (!BindText(get_, 1, key)) {
        LogError("read", key);
        return fallback;
    }
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(get_, 0) == 0 && sqlite3_column_type(get_, 1) == SQLITE_TEXT) {
            return ColumnText(get_, 1);
        }
    } else if (rc != SQLITE_DONE) {
        LogError("read", key);
    }
    return fallback;
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    if (!get_) return fallback;
    ResetOnExit reset{get_};
    if (!BindText(get_, 1, key)) {
        LogError("read", key);
        return fallback;
    }
    const int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(get_, 0) != 0 && sqlite3_column_type(get_, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(get_, 2);
            if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
        }
    } else if (rc != SQLITE_DONE) {
        LogError("read", key);
    }
    return fallback;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    if (!CanWrite()) return;
    ResetOnExit reset{set_};
    int rc = BindText(set_, 1, key) && BindText(set_, 3, value) ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, 0);
    if (rc == SQLITE_OK) rc = sqlite3_bind_null(set_, 4);
    if (rc == SQLITE_OK) rc = Step(set_);
    CheckWrite(rc, "write", key);
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    if (!CanWrite()) return;
    ResetOnExit reset{set_};
    int rc = BindText(set_, 1, key) ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, 1);
    if (rc == SQLITE_OK) rc = sqlite3_bind_null(set_, 3);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_, 4, value);
    if (rc == SQLITE_OK) rc = Step(set_);
    CheckWrite(rc, "write", key);
}

bool KeyValueStore::HasKey(const std::string& key) const {
    if (!has_) return false;
    ResetOnExit reset{has_};
    if (!BindText(has_, 1, key)) {
        LogError("look up", key);
        return false;
    }
    const int rc = sqlite3_step(has_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogError("look up", key);
    return rc == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (!CanWrite()) return;
    ResetOnExit reset{delete_};
    int rc = BindText(delete_, 1, key) ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = Step(delete_);
    CheckWrite(rc, "delete", key);
}

std::vector<KeyValueStore::Entry> KeyValueStore::All() const {
    std::vector<Entry> entries;
    if (!all_) return entries;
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
    if (rc != SQLITE_DONE) LogError("list", "all keys");
    return entries;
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
    if (!open) return;
    if (sqlite3_get_autocommit(db_)) {
        // SQLite already rolled the transaction back after an error in it.
        Log::Write("Store: a batch was rolled back after an error; the previous values are kept");
        return;
    }
    if (failed) {
        Log::Write("Store: a write in a batch failed; rolling the whole batch back");
        Exec("ROLLBACK", "roll back a batch");
        return;
    }
    if (beforeCommit) beforeCommit();
    if (beforeWrite) beforeWrite();
    if (!Exec("COMMIT", "commit a batch") && !sqlite3_get_autocommit(db_)) {
        // Left open, the transaction would swallow every later write; the previous values stay.
        Exec("ROLLBACK", "roll back a batch");
    }
}

bool KeyValueStore::Exec(const char* sql, const char* what) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Write(std::string("Store: cannot ") + what + ": " + (message ? message : sqlite3_errstr(rc)));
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
    if (batchDepth_ > 0) batchFailed_ = true;
}

void KeyValueStore::LogError(const char* what, const std::string& key) const {
    Log::Write(std::string("Store: cannot ") + what + " \"" + Printable(key) +
               "\": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
}

}  // namespace eng
