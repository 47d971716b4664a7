// Loading a save file made of random rows: the game opens the store, loads the record and the shop
// cards, runs a frame of each card, buys a level of each, saves and writes the store as the dump does. No crash, no
// hang, no sanitizer report, and the shop never shows a level past its top or a price below zero, and a purchase never
// pays.
//
// The input is read as rows: a key chosen from the game's own keys (or made of the input's bytes),
// then a row kind and the value, so that the fuzzer can reach every key with every kind of value.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/launch/Launch.h"
#include "game/scene/GameScene.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ItemManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateDump.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Bytes() {
        std::size_t n = Byte() % 24;
        std::string s;
        while (n-- > 0 && !Done()) s += static_cast<char>(Byte());
        return s;
    }
    long long Int() {
        long long v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

const std::vector<std::string>& GameKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const RecordField& f : SavedRecordFields()) k.emplace_back(f.key);
        for (const char* item :
             {"BandItem", "HeightItem", "MagnetItem", "CheeseItem", "RadarItem", "PlatformBonusItem", "FuelItem",
              "LeftPackItem", "RightPackItem", "BoostItem", "GliderItem", "GogglesItem"}) {
            k.emplace_back(item);
            k.push_back(std::string(item) + "c");
            k.push_back(std::string(item) + "IsUnlocked");
        }
        return k;
    }();
    return keys;
}

// Texts a stored number or flag could hold, and the edges around them.
const char* const kTexts[] = {"0",   "-0",       "1",         "-50",  "1e308",    "1e309", "-1e400",
                              "NaN", "Infinity", "-Infinity", "nan",  "True",     "false", "",
                              " 5",  "5 ",       "1,000",     "0x10", "4.9E-324", "12.5"};

void WriteFile(const std::string& path, Reader& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    // The game's own table, so that every input reaches the loading code (a table that differs by
    // one character would only ever test setting a foreign file aside).
    sqlite3_exec(db, (std::string(eng::KeyValueStore::kSchemaSql) + ";BEGIN").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    for (int rows = 0; !in.Done() && rows < 200; ++rows) {
        const std::uint8_t pick = in.Byte();
        const std::string key = pick < 200 ? GameKeys()[pick % GameKeys().size()] : in.Bytes();
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const std::uint8_t kind = in.Byte();
        sqlite3_bind_int(insert, 2, kind & 1);
        std::string text;
        switch ((kind >> 1) % 5) {
            case 0: sqlite3_bind_int64(insert, 4, in.Int()); break;                             // a whole number
            case 1: sqlite3_bind_int64(insert, 4, static_cast<std::int8_t>(in.Byte())); break;  // a small one
            case 2: text = kTexts[in.Byte() % std::size(kTexts)]; break;
            case 3: text = in.Bytes(); break;
            default: sqlite3_bind_double(insert, 4, static_cast<double>(in.Int())); break;  // the wrong type
        }
        if (!text.empty() || (kind >> 1) % 5 == 2)
            sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

namespace {
// One game scene for the whole run: building it takes far longer than a load, and a load is what
// the game does with a save at start (the record, then each shop card reading its keys).
struct Game {
    eng::Scene scene;
    GameSceneRefs refs;
    Game() {
        eng::Log::SetEcho(false);
        eng::Random::Seed(1);
        eng::CryptoSource::UseSeeded(1);
        scene.SetScreenSize(640, 1136);
        refs = BuildGameScene(scene);
        scene.RunFrame(eng::Scene::kFixedStep, {});
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();
    // In memory-backed /dev/shm where there is one: a commit's sync then costs nothing.
    static const std::string dir = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    static const std::string path = dir + "/tobin-fuzz-store-" + std::to_string(getpid()) + ".db";
    unlink(path.c_str());
    Reader in(data, size);
    WriteFile(path, in);
    {
        eng::KeyValueStore store(path);
        eng::Prefs::Use(&store);
        GameManager::ResetToInitial();
        Launch& launch = *game->refs.launch;
        launch.loadGame(true);
        for (ItemManager* item : launch.items) {
            item->Started();
            if (item->count < 0 || item->count > item->max) std::abort();
            if (!(item->cost >= 0) || !std::isfinite(item->cost)) std::abort();
            // A frame of the shop (a whole scene frame would cost a hundred loads) and a purchase.
            GameManager::money = 1e6;
            item->FrameStep();
            item->PurchasedItem(false);
            if (GameManager::money > 1e6) std::abort();
        }
        launch.saveGame();
        // The store part of the state dump (the whole dump walks thousands of scene objects).
        eng::JsonWriter dump;
        eng::DumpStore(dump, store);
        eng::Prefs::Use(nullptr);
    }
    // The file and anything beside it (a journal, a copy set aside): the next input starts afresh.
    const std::string name = std::filesystem::path(path).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(name, 0) == 0) std::filesystem::remove(entry.path());
    }
    return 0;
}
