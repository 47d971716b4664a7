// Moving the game-state record to and from the key-value store.
#include <cctype>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace {
eng::KeyValueStore& Store() { return eng::Prefs::Store(); }
}  // namespace

bool Launch::GetBool(const std::string& key, bool defaultValue) {
    std::string text = Store().GetString(key, defaultValue ? "True" : "False");
    if (text.empty()) return false;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

void Launch::SetBool(const std::string& key, bool value) { Store().SetString(key, value ? "True" : "False"); }

double Launch::GetDouble(const std::string& key, double defaultValue) {
    std::string text = Store().GetString(key, DoubleToString(defaultValue));
    if (text.empty()) return 0;
    if (auto value = eng::fmt::ParseDouble(text)) return *value;
    // The store is only written by the game; a text that does not read as a number was damaged on
    // disk, so the key counts as absent rather than as zero.
    eng::Log::Write("stored value of '" + key + "' is not a number; using its default");
    return defaultValue;
}

void Launch::SetDouble(const std::string& key, double value) { Store().SetString(key, DoubleToString(value)); }

std::string Launch::DoubleToString(double target) { return eng::fmt::RoundTrip(target); }

double Launch::StringToDouble(const std::string& target) {
    if (target.empty()) return 0;
    if (auto value = eng::fmt::ParseDouble(target)) return *value;
    eng::Log::Write("'" + target + "' is not a number; read as 0");
    return 0;
}

void Launch::loadGame(bool /*hardLoad*/) {
    for (const RecordField& f : SavedRecordFields()) {
        std::string key(f.key);
        if (f.number)
            *f.number = GetDouble(key, f.absentNumber);
        else
            *f.flag = GetBool(key, f.absentFlag);
    }
    SetSound();
}

void Launch::saveGame() {
    // One transaction: a crash in the middle of a save keeps the previous save whole.
    eng::KeyValueStore::Batch batch(Store());
    for (const RecordField& f : SavedRecordFields()) {
        std::string key(f.key);
        if (f.number)
            SetDouble(key, *f.number);
        else
            SetBool(key, *f.flag);
    }
}

void Launch::AppPaused(bool paused) {
    if (paused) saveGame();
}
