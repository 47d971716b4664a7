#pragma once
// Opening an SQLite file that comes from the player's disk, for the save store and the game
// services alike. Such a file may have been edited, damaged, replaced or linked elsewhere; it is
// trusted only once it is a plain file (never followed through a symbolic link), reads through
// from its first page to its last with every index agreeing with its table, and holds exactly the
// tables its owner makes, nothing more: no trigger, view or index of its own can then run.
//
// A file that fails is "broken": its owner sets it aside (SetAside) and starts a fresh one. A
// passing condition (locked, no permission, out of memory) is "failed": a player's file must never
// be set aside for one.
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng::sqlite_file {

enum class Opened { Ok, Broken, Failed };

struct OpenOptions {
    // The statements that make the owner's tables in an empty file; the file's schema must read
    // exactly as an empty database's does after them.
    const char* schemaSql = "";
    // Whether an empty (or new) file is given the tables; a copy opened only to be read is not.
    bool mayCreate = true;
    // Extra sqlite3_open_v2 flags (SQLITE_OPEN_FULLMUTEX for a file shared with a thread).
    int extraFlags = 0;
    // How long a statement waits for another program that holds the file.
    int busyTimeoutMs = 500;
};

// Opens `path`, creating it if it is absent. On Ok `db` is the open connection, with extended
// result codes and SQLite's defensive mode on. Otherwise `db` is null and `reason` says why. A
// symbolic link beside the file where SQLite keeps its journal, log or shared memory is moved aside
// first (with a log line naming `logPrefix`), so that no write ever lands outside the folder.
Opened Open(const std::string& path, const OpenOptions& options, sqlite3*& db, std::string& reason,
            std::string_view logPrefix);

// Renames a broken file (a regular file, a folder or a link: the link itself, never its target),
// with the journal, log and shared memory beside it, to "<path>.broken-YYYYMMDD-HHMMSS" (local time,
// "-2", "-3", ... added if the name is taken). Nothing is ever deleted: the player or a developer
// may want to look at it. Returns the new name, or "" with `error` set.
std::string SetAside(const std::string& path, std::string& error, std::string_view logPrefix);

// Whether an SQLite result code says that the file itself is bad.
bool SaysBroken(int rc);

// Keys and file names may hold newlines and control bytes; a log line must stay one line.
std::string Printable(std::string_view text);

// SQLite's message for a failed call on `db` (its code's text when there is no connection).
std::string ErrorText(sqlite3* db, int rc);
// Runs one statement of fixed text, handing each row to `onRow`. Returns SQLITE_OK or the error.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow);
// A text column as it is stored (embedded zero bytes kept); "" for NULL.
std::string ColumnText(sqlite3_stmt* stmt, int column);

// The files SQLite may keep beside a database; they belong to it and move with it.
inline constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

}  // namespace eng::sqlite_file
