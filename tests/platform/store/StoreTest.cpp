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
#include "support/DiskFiles.h"

namespace {

namespace fs = std::filesystem;
using disk::LogHasLineWith;
using disk::RawDb;
using disk::ReadBytes;
using disk::TempDir;
using disk::WriteBytes;
using eng::KeyValueStore;

// The files in a folder, less the write-ahead log and its index that an open store keeps beside
// its file.
std::vector<std::string> FileNames(const fs::path& dir) { return disk::Names(dir, {"save.db-wal", "save.db-shm"}); }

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

void ExpectSamples(KeyValueStore& store) {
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

// A store file made by hand, row by row, with its write-ahead log kept (no checkpoint) while
// `open` lives.
struct HandMadeStore {
    RawDb raw;
    HandMadeStore(const std::string& path, const std::string& tag, int keys) : raw(path) {
        raw.Exec(KeyValueStore::kSchemaSql);
        raw.Exec("PRAGMA journal_mode=WAL");
        raw.Exec("PRAGMA wal_autocheckpoint=0");
        raw.Exec("BEGIN");
        for (int i = 0; i < keys; ++i) {
            const std::string part = tag + "-" + std::to_string(i);
            Set(tag + "Key" + std::to_string(i), part + part + part);
        }
        raw.Exec("COMMIT");
        raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    void Set(const std::string& key, const std::string& text) {
        raw.Exec("INSERT OR REPLACE INTO kv VALUES('" + key + "', 0, '" + text + "', NULL)");
    }
};

// Another save's log beside this save's file, as a copy or a restore from a backup leaves it: its
// frames are whole and pass their checksums, so SQLite lays them over the wrong file. The pages
// still read one by one (a quick check finds nothing) but the key index no longer matches its
// table, and reads by key fail or find nothing.
void StaleLogFromAnotherSave(const std::string& path) {
    {
        HandMadeStore other(path + ".other", "A", 200);
        for (const char* key : {"AKey0", "AKey7", "AKey14"}) other.Set(key, "changed");
        fs::copy_file(path + ".other-wal", path + ".stale-wal");
    }
    { HandMadeStore mine(path, "Bee", 80); }
    fs::rename(path + ".stale-wal", path + "-wal");
    fs::remove(path + ".other");
    RawDb check(path);
    sqlite3_db_config(check.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // leave the log be
    std::string verdict;
    sqlite3_exec(
        check.db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    EXPECT_EQ(verdict, "ok") << "the hand-made case no longer slips past a quick check";
}

// What may stand where the save belongs, made in `save` (the save folder) with anything it points
// to in `elsewhere`, and the files beside it that go aside with it.
struct BrokenCase {
    const char* name;
    void (*make)(const std::string& path, const fs::path& elsewhere);
    std::vector<std::string> movedBeside = {};
};

const BrokenCase kBrokenCases[] = {
    {"garbage bytes", [](const std::string& path,
                         const fs::path&) { WriteBytes(path, std::string("\x01\x02not a database\xff\x00junk", 22)); }},
    // SQLite itself takes a file this short for an empty database and would write over it.
    {"one byte", [](const std::string& path, const fs::path&) { WriteBytes(path, "x"); }},
    {"sqlite header then garbage",
     [](const std::string& path, const fs::path&) {
         WriteBytes(path, std::string("SQLite format 3\0", 16) + std::string(4080, '\xab'));
     }},
    {"unrelated schema",
     [](const std::string& path, const fs::path&) {
         RawDb raw(path);
         raw.Exec("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 5)");
     }},
    {"kv table of another shape",
     [](const std::string& path, const fs::path&) {
         RawDb raw(path);
         raw.Exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value BLOB); INSERT INTO kv VALUES('a', x'00')");
     }},
    // The game's own table with something more beside it: nothing a save file brings may run.
    {"store with a trigger",
     [](const std::string& path, const fs::path&) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE TRIGGER wipe AFTER INSERT ON kv BEGIN DELETE FROM kv; END");
     }},
    {"store with a view",
     [](const std::string& path, const fs::path&) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE VIEW everything AS SELECT * FROM kv");
     }},
    {"store with another table",
     [](const std::string& path, const fs::path&) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE TABLE extra(x)");
     }},
    {"store with an index of its own",
     [](const std::string& path, const fs::path&) {
         { KeyValueStore(path).SetInt("days", 7); }
         RawDb(path).Exec("CREATE INDEX by_number ON kv(number)");
     }},
    {"kv table with the right columns, made another way",
     [](const std::string& path, const fs::path&) {
         RawDb(path).Exec(
             "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT NULL, text TEXT, "
             "number INTEGER CHECK(number < 5))");
     }},
    // A real store cut short, and one with pages scribbled over in the middle (the first page and
    // the schema still read fine, only a full check finds the damage).
    {"truncated store",
     [](const std::string& path, const fs::path&) {
         MakeBigStore(path);
         const std::string bytes = ReadBytes(path);
         WriteBytes(path, bytes.substr(0, bytes.size() / 2));
     }},
    {"damaged pages",
     [](const std::string& path, const fs::path&) {
         MakeBigStore(path);
         std::string bytes = ReadBytes(path);
         std::fill(bytes.begin() + 4096, bytes.begin() + 4096 * 3, '\xab');  // pages 2 and 3
         WriteBytes(path, bytes);
     }},
    {"stale log from another save",
     [](const std::string& path, const fs::path&) { StaleLogFromAnotherSave(path); },
     {"-shm", "-wal"}},
    {"a folder",
     [](const std::string& path, const fs::path&) {
         fs::create_directory(path);
         WriteBytes(path + "/inside", "keep");
     }},
    // Links are never followed: the link is what is set aside, and what it points to stays as it
    // was (a dangling link's target is not made, nor a journal beside it).
    {"dangling symbolic link",
     [](const std::string& path, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "nothing.db", path); }},
    {"link to another program's file",
     [](const std::string& path, const fs::path& elsewhere) {
         WriteBytes((elsewhere / "notes.txt").string(), "somebody's notes");
         fs::create_symlink(elsewhere / "notes.txt", path);
     }},
    {"link to a good store",
     [](const std::string& path, const fs::path& elsewhere) {
         { KeyValueStore((elsewhere / "good.db").string()).SetInt("days", 7); }
         fs::create_symlink(elsewhere / "good.db", path);
     }},
};

TEST(Store, UnreadableFileIsSetAsideWithItsBytesAndAFreshStoreStarts) {
    const std::regex asideName(R"(save\.db\.broken-\d{8}-\d{6})");
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path save = dir.path / "save", elsewhere = dir.path / "elsewhere";
        fs::create_directories(save);
        fs::create_directories(elsewhere);
        const std::string path = (save / "save.db").string();
        c.make(path, elsewhere);
        const std::string original = disk::Fingerprint(path);
        std::vector<std::string> besideBefore;
        for (const std::string& suffix : c.movedBeside) besideBefore.push_back(disk::Fingerprint(path + suffix));
        const std::string outside = disk::Fingerprint(elsewhere);
        eng::Log::Clear();

        KeyValueStore store(path);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), path);
        EXPECT_TRUE(store.All().empty());
        store.SetInt("works", 1);
        EXPECT_EQ(KeyValueStore(path).GetInt("works"), 1);
        EXPECT_EQ(disk::Fingerprint(elsewhere), outside) << "nothing outside the save folder is touched";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the fresh store is a file of its own";

        const auto names = FileNames(save);
        ASSERT_EQ(names.size(), 2u + c.movedBeside.size());
        EXPECT_EQ(names[0], "save.db");
        EXPECT_TRUE(std::regex_match(names[1], asideName)) << names[1];
        const std::string aside = (save / names[1]).string();
        EXPECT_EQ(store.KeptAside(), aside);
        EXPECT_EQ(disk::Fingerprint(aside), original);
        for (std::size_t i = 0; i < c.movedBeside.size(); ++i) {
            EXPECT_EQ(names[2 + i], names[1] + c.movedBeside[i]);
            EXPECT_EQ(disk::Fingerprint(aside + c.movedBeside[i]), besideBefore[i]);
        }
        EXPECT_TRUE(LogHasLineWith(path + " ", aside)) << "no log line naming both files";
    }
}

TEST(Store, ALinkBesideAGoodSaveIsMovedAsideAndTheSaveLoads) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    const std::string target = dir.File("target-of-link");
    { KeyValueStore(path).SetInt("days", 9); }
    for (const char* suffix : {"-journal", "-wal"}) {
        SCOPED_TRACE(suffix);
        fs::create_symlink(target, path + suffix);
        eng::Log::Clear();
        {
            KeyValueStore store(path);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.KeptAside(), "") << "the save itself is fine";
            EXPECT_EQ(store.GetInt("days"), 9);
            KeyValueStore::Batch batch(store);
            store.SetInt("days", 10);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "nothing was written through the link";
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + suffix)));
        EXPECT_TRUE(LogHasLineWith(path + suffix + " is a symbolic link", ".broken-"));
        EXPECT_EQ(KeyValueStore(path).GetInt("days"), 10);
        KeyValueStore(path).SetInt("days", 9);
    }
}

// The check at open cannot see everything: a file may break while the game runs (another program
// writes into it, a disk fails). A read that finds it damaged sets it aside as the open would have,
// and this session's saves go into a fresh file, never the damaged one.
TEST(Store, AFileFoundDamagedByAReadIsSetAsideAndTheSessionGoesOnInAFreshOne) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    MakeBigStore(path);
    KeyValueStore store(path);
    ASSERT_EQ(store.GetString("key 5", ""), std::string(100, 'v'));
    {
        // Another program commits (so the store reads the file afresh) and then scribbles over
        // the pages of the table and its index.
        RawDb other(path);
        other.Exec("INSERT OR REPLACE INTO kv VALUES('other', 0, 'x', NULL)");
        std::string bytes = ReadBytes(path);
        std::fill(bytes.begin() + 4096, bytes.end(), '\xab');
        WriteBytes(path, bytes);
    }
    eng::Log::Clear();
    EXPECT_EQ(store.GetString("key 5", "fallback"), "fallback");
    ASSERT_NE(store.KeptAside(), "");
    EXPECT_TRUE(LogHasLineWith(path + " could not be read", store.KeptAside()));
    EXPECT_TRUE(store.IsPersistent());
    store.SetInt("days", 3);
    EXPECT_EQ(KeyValueStore(path).GetInt("days"), 3);
    EXPECT_EQ(KeyValueStore(path).GetString("key 5", "gone"), "gone");
    EXPECT_TRUE(fs::is_regular_file(store.KeptAside())) << "the damaged file is kept";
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
