#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;
using eng::KeyValueStore;

// A fresh folder under /tmp, removed with everything in it when the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        char name[] = "/tmp/store-test-XXXXXX";
        const char* made = mkdtemp(name);
        if (!made) ADD_FAILURE() << "mkdtemp failed";
        path = made ? made : "/tmp";
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The files in a folder, less the write-ahead log and its index that an open store keeps beside
// its file.
std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "save.db-wal" || name == "save.db-shm") continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LogHasLineWith(const std::string& a, const std::string& b) {
    for (const std::string& line : eng::Log::Recent()) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

// A plain SQLite connection, standing in for another program or another copy of the game.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

// Keys and values the game could produce, including ones that would break SQL built by pasting.
struct Sample {
    std::string key;
    std::string text;
};
const std::vector<Sample>& TextSamples() {
    static const std::vector<Sample> samples = {
        {"plain", "hello"},
        {"", "the empty key"},
        {"quote'\"key", "it's \"quoted\""},
        {"'; DROP TABLE kv; --", "'); DELETE FROM kv; --"},
        {"multi\nline\tkey", "line one\nline two\r\n"},
        {"ключ 火星 🚀", "Марс ✓ ünïcödé"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"percent %s %d ?1 :name", "?"},
    };
    return samples;
}
const std::vector<std::pair<std::string, int>>& IntSamples() {
    static const std::vector<std::pair<std::string, int>> samples = {
        {"zero", 0}, {"minus one", -1}, {"biggest", INT_MAX}, {"smallest", INT_MIN}, {"coins\n\"x\"", 1234567},
    };
    return samples;
}

void ExpectSamples(const KeyValueStore& store) {
    for (const auto& s : TextSamples()) {
        EXPECT_TRUE(store.HasKey(s.key)) << s.key;
        EXPECT_EQ(store.GetString(s.key, "fallback"), s.text) << s.key;
    }
    for (const auto& [key, value] : IntSamples()) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, 99), value) << key;
    }
}

TEST(Store, RoundTripsAnyKeyAndValueAcrossReopening) {
    TempDir dir;
    const std::string path = dir.File("nested/folders/save.db");
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), path);
        for (const auto& s : TextSamples()) store.SetString(s.key, s.text);
        for (const auto& [key, value] : IntSamples()) store.SetInt(key, value);
        ExpectSamples(store);
    }
    KeyValueStore reopened(path);
    ExpectSamples(reopened);

    const auto all = reopened.All();
    EXPECT_EQ(all.size(), TextSamples().size() + IntSamples().size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
    for (const auto& entry : all) {
        if (entry.isInt) {
            EXPECT_EQ(entry.text, "");
            EXPECT_EQ(entry.number, reopened.GetInt(entry.key, 99)) << entry.key;
        } else {
            EXPECT_EQ(entry.number, 0);
            EXPECT_EQ(entry.text, reopened.GetString(entry.key, "fallback")) << entry.key;
        }
    }
    EXPECT_TRUE(eng::Log::Recent().empty()) << eng::Log::Recent().front();
}

TEST(Store, AbsentKeysGiveTheFallback) {
    eng::Log::SetEcho(false);
    auto store = KeyValueStore::InMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->Path(), "");
    EXPECT_EQ(store->GetString("missing", "fb"), "fb");
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_TRUE(store->All().empty());
}

TEST(Store, EmptyTextIsAValueNotAnAbsence) {
    eng::Log::SetEcho(false);
    auto store = KeyValueStore::InMemory();
    store->SetString("name", "");
    EXPECT_TRUE(store->HasKey("name"));
    EXPECT_EQ(store->GetString("name", "fb"), "");
    EXPECT_EQ(store->GetInt("name", 5), 5);
}

TEST(Store, SettingAKeyReplacesItsKind) {
    eng::Log::SetEcho(false);
    auto store = KeyValueStore::InMemory();

    // Text that looks like a number stays text: the store must not guess kinds from the bytes.
    store->SetString("k", "42");
    EXPECT_EQ(store->GetString("k", "fb"), "42");
    EXPECT_EQ(store->GetInt("k", -1), -1);

    store->SetInt("k", 42);
    EXPECT_EQ(store->GetInt("k", -1), 42);
    EXPECT_EQ(store->GetString("k", "fb"), "fb");

    store->SetString("k", "back to text");
    EXPECT_EQ(store->GetString("k", "fb"), "back to text");
    EXPECT_EQ(store->GetInt("k", -1), -1);

    const auto all = store->All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0].isInt);
    EXPECT_EQ(all[0].text, "back to text");
}

TEST(Store, DeleteRemovesEitherKindAndIgnoresAbsentKeys) {
    eng::Log::SetEcho(false);
    auto store = KeyValueStore::InMemory();
    store->SetString("text", "t");
    store->SetInt("number", 3);
    store->SetInt("kept", 1);

    store->DeleteKey("text");
    store->DeleteKey("number");
    store->DeleteKey("never there");

    EXPECT_FALSE(store->HasKey("text"));
    EXPECT_FALSE(store->HasKey("number"));
    EXPECT_EQ(store->GetString("text", "fb"), "fb");
    EXPECT_EQ(store->GetInt("number", 8), 8);
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_EQ(store->All().size(), 1u);
}

TEST(Store, BatchIsInvisibleToOthersUntilTheOutermostOneEnds) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    KeyValueStore store(path);
    store.SetInt("coins", 10);
    store.SetString("rocket", "old");
    {
        KeyValueStore::Batch outer(store);
        store.SetInt("coins", 20);
        store.DeleteKey("rocket");
        {
            KeyValueStore::Batch inner(store);
            store.SetString("fuel", "full");
        }
        // The writer sees its own writes at once.
        EXPECT_EQ(store.GetInt("coins"), 20);
        EXPECT_EQ(store.GetString("fuel", "fb"), "full");

        // Another store on the same file still sees the last committed values, even after the
        // inner batch has ended.
        KeyValueStore other(path);
        ASSERT_TRUE(other.IsPersistent());
        EXPECT_EQ(other.GetInt("coins"), 10);
        EXPECT_EQ(other.GetString("rocket", "fb"), "old");
        EXPECT_FALSE(other.HasKey("fuel"));
    }
    KeyValueStore after(path);
    EXPECT_EQ(after.GetInt("coins"), 20);
    EXPECT_FALSE(after.HasKey("rocket"));
    EXPECT_EQ(after.GetString("fuel", "fb"), "full");
    EXPECT_TRUE(eng::Log::Recent().empty()) << eng::Log::Recent().front();
}

void MakeBigStore(const std::string& path) {
    KeyValueStore store(path);
    KeyValueStore::Batch batch(store);
    for (int i = 0; i < 2000; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'v'));
}

// Builds each kind of unreadable file at `path`.
struct BrokenCase {
    const char* name;
    void (*make)(const std::string& path);
};

const BrokenCase kBrokenCases[] = {
    {"garbage bytes",
     [](const std::string& path) { WriteBytes(path, std::string("\x01\x02not a database\xff\x00junk", 22)); }},
    {"sqlite header then garbage",
     [](const std::string& path) {
         WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(4080, '\xab'));
     }},
    {"unrelated schema",
     [](const std::string& path) {
         RawDb raw(path);
         raw.Exec("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 5)");
     }},
    {"kv table of another shape",
     [](const std::string& path) {
         RawDb raw(path);
         raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB); INSERT INTO kv VALUES('a', x'00')");
     }},
    // The game's own table with something more beside it: nothing a save file brings may run.
    {"store with a trigger",
     [](const std::string& path) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE TRIGGER wipe AFTER INSERT ON kv BEGIN DELETE FROM kv; END");
     }},
    {"store with a view",
     [](const std::string& path) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE VIEW everything AS SELECT * FROM kv");
     }},
    {"store with another table",
     [](const std::string& path) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE TABLE extra(x)");
     }},
    {"store with an index of its own",
     [](const std::string& path) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE INDEX by_number ON kv(number)");
     }},
    {"kv table with the right columns, made another way",
     [](const std::string& path) {
         RawDb(path).Exec(
             "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT NULL, text TEXT, "
             "number INTEGER CHECK(number < 5))");
     }},
    // A real store cut short, and one with pages scribbled over in the middle (the first page and
    // the schema still read fine, only a full check finds the damage).
    {"truncated store",
     [](const std::string& path) {
         MakeBigStore(path);
         const std::string bytes = ReadBytes(path);
         WriteBytes(path, bytes.substr(0, bytes.size() / 2));
     }},
    {"damaged pages",
     [](const std::string& path) {
         MakeBigStore(path);
         std::string bytes = ReadBytes(path);
         std::fill(bytes.begin() + 4096, bytes.begin() + 4096 * 3, '\xab');  // pages 2 and 3
         WriteBytes(path, bytes);
     }},
};

TEST(Store, UnreadableFileIsSetAsideWithItsBytesAndAFreshStoreStarts) {
    const std::regex asideName(R"(save\.db\.broken-\d{8}-\d{6})");
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("save.db");
        c.make(path);
        const std::string original = ReadBytes(path);
        eng::Log::Clear();

        KeyValueStore store(path);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), path);
        EXPECT_TRUE(store.All().empty());
        store.SetInt("works", 1);
        EXPECT_EQ(KeyValueStore(path).GetInt("works"), 1);

        const auto names = FileNames(dir.path);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "save.db");
        EXPECT_TRUE(std::regex_match(names[1], asideName)) << names[1];
        const std::string aside = dir.File(names[1]);
        EXPECT_EQ(ReadBytes(aside), original);
        EXPECT_TRUE(LogHasLineWith(path + " ", aside)) << "no log line naming both files";
    }
}

TEST(Store, AGoodSaveThatCannotBeWrittenIsLoadedReadOnly) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        KeyValueStore store(path);
        store.SetInt("days", 9);
        store.SetString("money", "120.5");
    }
    const std::string saved = ReadBytes(path);
    // A folder where SQLite keeps its journal: no write can begin, but the save itself is sound.
    fs::create_directory(path + "-journal");
    eng::Log::Clear();

    KeyValueStore store(path);
    EXPECT_EQ(store.GetInt("days"), 9);
    EXPECT_EQ(store.GetString("money", ""), "120.5");
    EXPECT_FALSE(store.IsPersistent()) << "this session's writes go nowhere";
    EXPECT_TRUE(LogHasLineWith(path + "-journal is in the way", "loaded the saved game read-only"));
    // Play goes on in memory; the file and the folder stay as they were.
    {
        KeyValueStore::Batch batch(store);
        store.SetInt("days", 10);
    }
    EXPECT_EQ(store.GetInt("days"), 10);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(FileNames(dir.path), (std::vector<std::string>{"save.db", "save.db-journal"}));
    EXPECT_FALSE(LogHasLineWith("cannot write \"days\"", ""));

    // Saves still in the write-ahead log (the game was killed before it could fold them into the
    // file) are loaded too: the copy of a store that is still open has them only there.
    const std::string killed = dir.File("killed.db");
    {
        KeyValueStore open(path + "2");
        open.SetInt("days", 9);
        {
            KeyValueStore::Batch batch(open);
            open.SetInt("days", 12);
        }
        fs::copy_file(path + "2", killed);
        if (fs::exists(path + "2-wal")) fs::copy_file(path + "2-wal", killed + "-wal");
    }
    fs::create_directory(killed + "-journal");
    EXPECT_EQ(KeyValueStore(killed).GetInt("days"), 12);
    EXPECT_TRUE(fs::is_directory(killed + "-journal"));
}

TEST(Store, SettingAsideNeverOverwritesAnEarlierBrokenFile) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    // Quickly in a row, so that the names share a timestamp and need the counter.
    const std::vector<std::string> garbage = {"first garbage", "second garbage", "third garbage"};
    for (const std::string& bytes : garbage) {
        WriteBytes(path, bytes);
        KeyValueStore store(path);
        EXPECT_TRUE(store.IsPersistent());
    }
    std::vector<std::string> asideContents;
    for (const std::string& name : FileNames(dir.path)) {
        if (name != "save.db") asideContents.push_back(ReadBytes(dir.File(name)));
    }
    std::sort(asideContents.begin(), asideContents.end());
    EXPECT_EQ(asideContents, garbage);
}

TEST(Store, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    // A regular file where a folder should be: no user, not even root, can create the store there.
    WriteBytes(dir.File("blocker"), "x");
    const std::string path = dir.File("blocker/save.db");

    KeyValueStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.Path(), "");
    EXPECT_TRUE(LogHasLineWith(path, "memory"));
    store.SetString("still", "works");
    EXPECT_EQ(store.GetString("still", "fb"), "works");
    {
        KeyValueStore::Batch batch(store);
        store.SetInt("n", 2);
    }
    EXPECT_EQ(store.GetInt("n"), 2);
    EXPECT_EQ(ReadBytes(dir.File("blocker")), "x");
}

TEST(Store, AFolderAtThePathIsLeftAloneNotSetAside) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    fs::create_directory(path);
    WriteBytes(path + "/inside", "keep");

    KeyValueStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"save.db"});
    EXPECT_EQ(ReadBytes(path + "/inside"), "keep");
}

TEST(Store, FileLockedByAnotherProgramIsNotMistakenForBroken) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    { KeyValueStore(path).SetInt("coins", 7); }
    const std::string original = ReadBytes(path);

    RawDb holder(path);
    ASSERT_EQ(holder.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
        // With the write-ahead log another program's transaction does not even hide the save.
        KeyValueStore store(path);
        EXPECT_EQ(store.GetInt("coins"), 7);
        for (const std::string& name : FileNames(dir.path)) EXPECT_EQ(name.find("broken"), std::string::npos);
    }
    holder.Exec("ROLLBACK");
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(KeyValueStore(path).GetInt("coins"), 7);
}

TEST(Store, BatchThatCannotStartLeavesThePreviousValues) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    KeyValueStore store(path);
    store.SetInt("a", 1);
    store.SetInt("b", 1);

    RawDb holder(path);
    ASSERT_EQ(holder.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // takes the write lock, as another game would
    eng::Log::Clear();
    {
        KeyValueStore::Batch batch(store);
        store.SetInt("a", 2);
        holder.Exec("ROLLBACK");  // the lock goes away half-way: the rest of the batch must not land alone
        store.SetInt("b", 2);
    }
    EXPECT_FALSE(eng::Log::Recent().empty());
    KeyValueStore reader(path);
    EXPECT_EQ(reader.GetInt("a"), 1);
    EXPECT_EQ(reader.GetInt("b"), 1);
}

}  // namespace
