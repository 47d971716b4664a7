#include "platform/store/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace eng::sqlite_file {
namespace {

namespace fs = std::filesystem;

// Every SQLite file starts with these 16 bytes.
constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr std::size_t kMagicSize = sizeof kMagic;

// The damage report of a check runs to a line per fault; the first few are enough to tell.
constexpr int kCheckLines = 8;
constexpr std::size_t kShownDamage = 160;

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

// A name beside `path` that nothing has: "<path>.broken-<stamp>", with a counter if need be.
std::string FreeAsideName(const std::string& path, std::string& error) {
    const std::string base = path + ".broken-" + LocalStamp();
    std::string aside = base;
    for (int counter = 2; Exists(aside); ++counter) {
        if (counter > 9999) {
            error = "no free name beside it";
            return {};
        }
        aside = base + "-" + std::to_string(counter);
    }
    return aside;
}

// What stands at `path` before SQLite is let near it. SQLite would follow a link (and create a
// dangling link's target), block on a pipe, and take a file of a few bytes for an empty database
// and write over it.
Opened CheckWhatIsThere(const std::string& path, std::string& reason) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Opened::Ok;  // a new file
        reason = std::strerror(errno);
        return Opened::Failed;
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        reason = "it is a symbolic link" + (ec ? std::string() : " to " + Printable(target.string()));
        return Opened::Broken;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "it is a folder";
        return Opened::Broken;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        return Opened::Broken;
    }
    if (st.st_size == 0) return Opened::Ok;  // made and never written: nothing in it to lose
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return Opened::Failed;
    }
    char head[kMagicSize] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        reason = std::strerror(readError);
        return Opened::Failed;
    }
    if (static_cast<std::size_t>(got) < kMagicSize || std::memcmp(head, kMagic, kMagicSize) != 0) {
        reason = "it is not an SQLite file (" + std::to_string(st.st_size) + " bytes)";
        return Opened::Broken;
    }
    return Opened::Ok;
}

// A link where SQLite keeps a journal, a log or its shared memory would send its writes wherever
// the link points. The link is moved aside; the file itself may still be a good save.
bool MoveLinkedSideFilesAside(const std::string& path, std::string& reason, std::string_view logPrefix) {
    for (const char* suffix : kSideFiles) {
        const std::string side = path + suffix;
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(side, ec))) continue;
        std::string error;
        const std::string aside = FreeAsideName(side, error);
        if (!aside.empty()) fs::rename(side, aside, ec);
        if (aside.empty() || ec) {
            reason = Printable(side) + " is a symbolic link that cannot be moved aside: " + (ec ? ec.message() : error);
            return false;
        }
        Log::Write(std::string(logPrefix) + Printable(side) + " is a symbolic link; moved it to " + Printable(aside));
    }
    return true;
}

struct SchemaRow {
    std::string type, name, table, sql;
    bool hasSql;
    bool operator==(const SchemaRow&) const = default;
};

int ReadSchema(sqlite3* db, std::vector<SchemaRow>& rows) {
    return Query(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", [&](sqlite3_stmt* row) {
        rows.push_back({ColumnText(row, 0), ColumnText(row, 1), ColumnText(row, 2), ColumnText(row, 3),
                        sqlite3_column_type(row, 3) != SQLITE_NULL});
    });
}

// The schema an empty database has after the owner's statements: what the file must hold.
bool ExpectedSchema(const char* schemaSql, std::vector<SchemaRow>& rows) {
    sqlite3* memory = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
              sqlite3_exec(memory, schemaSql, nullptr, nullptr, nullptr) == SQLITE_OK &&
              ReadSchema(memory, rows) == SQLITE_OK;
    sqlite3_close_v2(memory);
    return ok;
}

// What the file holds beyond or instead of the owner's tables, for the log.
std::string SchemaDifference(const std::vector<SchemaRow>& found, const std::vector<SchemaRow>& wanted) {
    std::string out;
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    for (const SchemaRow& f : found) {
        bool same = false, named = false;
        for (const SchemaRow& w : wanted) {
            same = same || f == w;
            named = named || (f.type == w.type && f.name == w.name);
        }
        if (!same) add(f.type + " '" + Printable(f.name) + "'" + (named ? " of another shape" : ""));
    }
    for (const SchemaRow& w : wanted) {
        bool named = false;
        for (const SchemaRow& f : found) named = named || (f.type == w.type && f.name == w.name);
        if (!named) add("no " + w.type + " '" + Printable(w.name) + "'");
    }
    return out;
}

Opened CheckSchema(sqlite3* db, const OpenOptions& options, std::string& reason) {
    std::vector<SchemaRow> rows;
    const int rc = ReadSchema(db, rows);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db, rc);
        // A schema SQLite cannot parse is as broken as a damaged page.
        return SaysBroken(rc) || (rc & 0xff) == SQLITE_ERROR ? Opened::Broken : Opened::Failed;
    }
    if (rows.empty()) {
        if (!options.mayCreate) {
            reason = "it is empty";
            return Opened::Failed;
        }
        // An empty database: a new file, or one whose creation was cut short.
        const int created = sqlite3_exec(db, options.schemaSql, nullptr, nullptr, nullptr);
        if (created == SQLITE_OK) return Opened::Ok;
        reason = ErrorText(db, created);
        return SaysBroken(created) ? Opened::Broken : Opened::Failed;
    }
    std::vector<SchemaRow> wanted;
    if (!ExpectedSchema(options.schemaSql, wanted)) {
        reason = "cannot make the tables to compare with";
        return Opened::Failed;
    }
    if (rows == wanted) return Opened::Ok;
    reason = "its tables are not the game's (it holds " + SchemaDifference(rows, wanted) + ")";
    return Opened::Broken;
}

// Reads every page and checks that each index agrees with its table. A quick check would skip the
// indexes, and a log left from another save can leave the file's index pointing at rows its table
// no longer holds: every read by key then fails. For files this small the full check is cheap.
Opened CheckIntegrity(sqlite3* db, std::string& reason) {
    std::string damage;
    const std::string sql = "PRAGMA integrity_check(" + std::to_string(kCheckLines) + ")";
    const int rc = Query(db, sql.c_str(), [&](sqlite3_stmt* row) {
        const std::string line = ColumnText(row, 0);
        if (line != "ok" && damage.empty()) damage = line;
    });
    if (rc != SQLITE_OK) {
        reason = ErrorText(db, rc);
        return SaysBroken(rc) ? Opened::Broken : Opened::Failed;
    }
    if (damage.empty()) return Opened::Ok;
    reason = "damaged: " + Printable(damage.substr(0, kShownDamage)) + (damage.size() > kShownDamage ? "..." : "");
    return Opened::Broken;
}

}  // namespace

bool SaysBroken(int rc) {
    const int primary = rc & 0xff;
    // A link caught by SQLite itself (one made after the check) counts as the file being wrong.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN_SYMLINK;
}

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

Opened Open(const std::string& path, const OpenOptions& options, sqlite3*& db, std::string& reason,
            std::string_view logPrefix) {
    db = nullptr;
    Opened result = CheckWhatIsThere(path, reason);
    if (result != Opened::Ok) return result;
    if (!MoveLinkedSideFilesAside(path, reason, logPrefix)) return Opened::Failed;

    const bool hadLog = Exists(path + "-wal");
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (options.mayCreate ? SQLITE_OPEN_CREATE : 0) |
                      options.extraFlags;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, options.busyTimeoutMs);
        // The file could have been edited: refuse the schema tricks it might carry.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        // Until the file has passed, closing it must not fold a log found beside it into it: a
        // file set aside keeps the bytes it had. (Without one there is nothing to fold, and the
        // close tidies away the log it made.)
        if (hadLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The schema first: a file that is not the owner's is refused before anything else of it
        // is read.
        result = CheckSchema(db, options, reason);
        if (result == Opened::Ok) result = CheckIntegrity(db, reason);
    } else {
        reason = ErrorText(db, rc);
        result = SaysBroken(rc) ? Opened::Broken : Opened::Failed;
    }
    if (result != Opened::Ok) {
        sqlite3_close_v2(db);
        db = nullptr;
        return result;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

std::string SetAside(const std::string& path, std::string& error, std::string_view logPrefix) {
    if (!Exists(path)) {
        error = "it is not there";
        return {};
    }
    const std::string aside = FreeAsideName(path, error);
    if (aside.empty()) return {};
    std::error_code ec;
    // A link is renamed as it is: what it points to is not the game's and stays untouched.
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kSideFiles) {
        const std::string side = path + suffix;
        if (!Exists(side)) continue;
        fs::rename(side, aside + suffix, ec);
        if (ec) Log::Write(std::string(logPrefix) + "could not move " + Printable(side) + " aside: " + ec.message());
    }
    return aside;
}

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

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

}  // namespace eng::sqlite_file
