// The store's number texts: the reader of stored doubles, the whole-number reader of scripts and
// the bool reader. Whatever they are given, they answer without a crash, and what they accept
// reads back the same after it is written again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/launch/Launch.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Script.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"

namespace {
// Equal values; -0 may come back as 0, which the game cannot tell apart.
bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::KeyValueStore* store = [] {
        eng::Log::SetEcho(false);
        auto* s = eng::KeyValueStore::InMemory().release();
        eng::Prefs::Use(s);
        return s;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (auto v = eng::fmt::ParseDouble(text)) {
        // A stored double is written in its round-trip form; that form must give the same value.
        auto back = eng::fmt::ParseDouble(eng::fmt::RoundTrip(*v));
        if (!back || !SameDouble(*back, *v)) std::abort();
        if (!SameDouble(Launch::StringToDouble(text), *v)) std::abort();
    } else {
        const double d = Launch::StringToDouble(text);
        if (!text.empty() && d != 0) std::abort();  // an unreadable text reads as 0
    }

    if (auto n = eng::ScriptRunner::WholeNumber(text)) {
        if (eng::ScriptRunner::WholeNumber(std::to_string(*n)) != n) std::abort();
    }
    if (auto c = eng::ScriptRunner::Coordinate(text)) {
        if (!std::isfinite(*c) || std::fabs(*c) > eng::kMaxScriptCoordinate) std::abort();
    }

    store->SetString("flag", text);
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (Launch::GetBool("flag", false) != (lower == "true")) std::abort();
    return 0;
}
