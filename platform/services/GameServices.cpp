/*
 * Keeps the process-wide choice of game-services client and a journal of the game's reports.
 * Client() answers with the installed client, or with a local one made at the first call that
 * finds none. The journal's entries refer to names by index, so they and the name table live in
 * one shared object.
 */
#include "platform/services/GameServices.h"

#include "platform/services/LocalGameServices.h"

namespace eng {
namespace {
GameServicesClient* g_client = nullptr;
std::unique_ptr<LocalGameServices> g_fallback;

struct JournalData {
    std::deque<ServicesJournal::Entry> entries;
    std::uint64_t dropped = 0;
    std::vector<std::string> names;
};
JournalData& Journal() {
    static JournalData j;
    return j;
}
// Gives the index of a name already in the table, or appends it. Indexes hold until Clear, since
// names are not removed one by one.
std::uint16_t Intern(const std::string& s) {
    auto& names = Journal().names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) return static_cast<std::uint16_t>(i);
    names.push_back(s);
    return static_cast<std::uint16_t>(names.size() - 1);
}
}  // namespace

ServicesCompletion MakeCompletion(std::function<void(bool success)> f) {
    return std::make_shared<const std::function<void(bool)>>(std::move(f));
}

GameServicesClient& GameServices::Client() {
    if (g_client) return *g_client;
    // With an empty path the local back end keeps its database in memory.
    if (!g_fallback) g_fallback = std::make_unique<LocalGameServices>(ServicesConsole{}, "");
    return *g_fallback;
}

void GameServices::Use(GameServicesClient* client) {
    g_client = client;
    if (!client) g_fallback.reset();
}

void ServicesJournal::Add(Kind kind, const std::string& key, const std::string& id, double value, std::int64_t frame) {
    JournalData& j = Journal();
    j.entries.push_back({kind, Intern(key), Intern(id), value, frame});
    // With 1000 kept, entry 1001 pushes out the first and the count becomes 1.
    if (j.entries.size() > kKept) {
        j.entries.pop_front();
        ++j.dropped;
    }
}
const std::deque<ServicesJournal::Entry>& ServicesJournal::Entries() { return Journal().entries; }
std::uint64_t ServicesJournal::Dropped() { return Journal().dropped; }
const std::string& ServicesJournal::Name(std::uint16_t index) { return Journal().names.at(index); }
void ServicesJournal::Clear() {
    Journal().entries.clear();
    Journal().dropped = 0;
    Journal().names.clear();
}

}  // namespace eng
