// Moving the game-state record to and from the key-value store.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "game/launch/Launch.h"
#include "game/scene/Tuning.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "game/upgrades/ItemManager.h"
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
        if (f.number) {
            *f.number = GetDouble(key, f.absentNumber);
            KeepStoredValueInRange(f);
        } else {
            *f.flag = GetBool(key, f.absentFlag);
        }
    }
    SetSound();
}

namespace {

struct ValueRange {
    double min, max;
    bool whole;
    std::string Text() const {
        return std::string(whole ? "a whole number " : "") + eng::fmt::RoundTrip(min) + " to " +
               eng::fmt::RoundTrip(max);
    }
};

// What the shop's items can add to (or take off) a level field's initial value. A field no item
// raises (a scene without the shop) is only held to being a number.
ValueRange LevelRange(const RecordField& f, const std::vector<ItemManager*>& items) {
    constexpr double kAny = std::numeric_limits<double>::max();
    double reach = 0;
    bool raised = false, whole = true, lowers = false;
    for (const ItemManager* item : items) {
        if (!item) continue;
        for (const ItemManager::ItemEffect& e : ItemManager::Effects()) {
            const double step = item->*e.step;
            if (e.field != f.number || !(step > 0)) continue;
            raised = true;
            lowers = e.lowers;
            whole = whole && step == std::floor(step);
            reach += step * item->max;
        }
    }
    if (!raised) return {-kAny, kAny, false};
    // The steps are added one level at a time, so a fractional one may end a hair past the sum.
    const double slack = whole ? 0 : 1e-9 * std::max(1.0, reach);
    const double start = f.absentNumber;
    return lowers ? ValueRange{start - reach - slack, start, whole} : ValueRange{start, start + reach + slack, whole};
}

}  // namespace

void Launch::KeepStoredValueInRange(const RecordField& f) const {
    // Only the game writes the store, and it never leaves a value outside what a game can reach;
    // one outside it was edited or damaged on disk, and taken as it is it would show a cash of NaN
    // or a day of 309 digits, or buy nothing ever again.
    ValueRange range{0, 0, false};
    switch (f.range) {
        case StoredRange::None: return;
        case StoredRange::Money:
        case StoredRange::Counter: range = {0, tuning::kMaxStoredAmount, false}; break;
        case StoredRange::Day: range = {1, tuning::kMaxStoredDays, true}; break;
        case StoredRange::Level: range = LevelRange(f, items); break;
    }
    const double value = *f.number;
    if (value >= range.min && value <= range.max && (!range.whole || value == std::floor(value))) return;
    *f.number = f.absentNumber;
    eng::Log::Write("stored " + std::string(f.key) + " " + eng::fmt::RoundTrip(value) + " is outside " + range.Text() +
                    "; using " + eng::fmt::RoundTrip(f.absentNumber));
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
