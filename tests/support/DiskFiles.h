#pragma once
// Hand-made files for the tests of what the game reads from and writes to the disk: a folder of
// their own, raw bytes, a plain SQLite connection, and a fingerprint of whatever stands at a path,
// to tell whether the game touched it.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace disk {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with everything in it when the test ends. It also silences
// the log's echo and clears its lines, so a test reads only its own.
struct TempDir {
    fs::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// What stands at `path`, never following a link: "absent", "link to T", "folder [a, b]" (with each
// entry's own fingerprint) or "file " and its bytes.
std::string Fingerprint(const fs::path& path);

// The names in a folder, sorted, less `skipped`.
std::vector<std::string> Names(const fs::path& dir, const std::vector<std::string>& skipped = {});

// A plain SQLite connection, standing in for another program or another copy of the game.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
};

// Whether a line of the log holds both texts.
bool LogHasLineWith(const std::string& a, const std::string& b);

}  // namespace disk
