/*
 * Names, lists and prunes the recording files of a folder, and keeps a small text file that maps a
 * kind of note to a place in one of them. SetSaveFolder sets the two shared strings and has to run
 * before KeptNote, KeepNote and ForgetNote, which find nothing and write nothing while the folder
 * is empty. Listing and pruning take their folder as an argument instead. A change to the notes
 * reads the whole file into a map, edits it and writes it back.
 */
#include "platform/replay/Folder.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Log.h"

namespace eng::replay {

namespace fs = std::filesystem;

namespace {
std::string g_saveDir;
std::string g_folder;  // its replays/

constexpr std::string_view kPrefix = "run-";
constexpr std::string_view kSuffix = ".rec";
constexpr const char* kNotesFile = "notes";
// The notes file holds a line or two; anything much larger is not ours.
constexpr std::uintmax_t kMaxNotesBytes = 64 * 1024;

// An empty string fails too, because std::stoull would throw on it in ReadNotes.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// kind -> "name offset", as the file has them.
std::map<std::string, NotePlace> ReadNotes(const std::string& folder) {
    std::map<std::string, NotePlace> notes;
    if (folder.empty()) return notes;
    const fs::path path = fs::path(folder) / kNotesFile;
    std::error_code ec;
    // A folder or an oversized file under this name counts as having no notes, and so does a
    // failed size query.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxNotesBytes || ec) return notes;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, offset, extra;
        // Exactly three words make a note; a fourth one drops the line.
        if (!(words >> kind >> name >> offset) || (words >> extra)) continue;
        // Fifteen digits stay far below the limit of 64 bits, so std::stoull cannot overflow and
        // throw.
        if (kind.size() > 64 || !IsRecordingName(name) || !AllDigits(offset) || offset.size() > 15) continue;
        // When a kind appears twice, the later line wins.
        notes[kind] = NotePlace{name, std::stoull(offset)};
    }
    return notes;
}

// The new text goes to a second file that then takes the place of the old one, so a failed write
// leaves the earlier notes standing. The inner block closes the stream before the rename.
void WriteNotes(const std::string& folder, const std::map<std::string, NotePlace>& notes) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = fs::path(folder) / kNotesFile;
    const fs::path temp = fs::path(folder) / (std::string(kNotesFile) + ".new");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto& [kind, place] : notes) out << kind << ' ' << place.file << ' ' << place.offset << '\n';
        if (!out) {
            Log::Write("recordings: cannot write '" + temp.string() + "'");
            return;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) Log::Write("recordings: cannot write '" + path.string() + "' (" + ec.message() + ")");
}
}  // namespace

std::string RecordingsFolder(const std::string& saveDir) { return (fs::path(saveDir) / "replays").string(); }
void SetSaveFolder(const std::string& saveDir) {
    g_saveDir = saveDir;
    // Without this case an empty save folder would give "replays" under the working directory.
    g_folder = saveDir.empty() ? "" : RecordingsFolder(saveDir);
}
const std::string& SaveFolder() { return g_saveDir; }

std::string NewRecordingName() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "run-%04d%02d%02d-%02d%02d%02d-%03d-%d.rec", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms), static_cast<int>(getpid()));
    return name;
}

// Only digits and dashes may stand between prefix and suffix, so a name that passes holds no slash
// and no ".." and stays inside the folder it is joined to.
bool IsRecordingName(std::string_view name) {
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.size() > 64) return false;
    if (name.substr(0, kPrefix.size()) != kPrefix || name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
    const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::vector<std::string> ListRecordings(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing or cannot be read ends the loop at once and gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsRecordingName(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    // The time stamps have fixed widths up to the process number, which sorts by its length first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // The first 24 characters are "run-", 8 digits, a dash, 6 digits, a dash, 3 digits and a
        // dash. After them process 999 has to come before 1000, which plain text order would
        // reverse.
        const std::string_view sa = std::string_view(a).substr(0, 24), sb = std::string_view(b).substr(0, 24);
        if (sa != sb) return sa < sb;
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

void PruneRecordings(const std::string& folder, std::size_t keep) {
    std::vector<std::string> names = ListRecordings(folder);
    if (names.size() <= keep) return;
    std::set<std::string> spared;
    for (const auto& [kind, place] : ReadNotes(folder)) spared.insert(place.file);
    // With 23 names and keep at 20, indexes 0 to 2 are candidates. A spared one is not made up for
    // by removing a newer one, so more than `keep` can remain.
    for (std::size_t i = 0; i + keep < names.size(); ++i) {
        if (spared.count(names[i])) continue;
        std::error_code ec;
        fs::remove(fs::path(folder) / names[i], ec);
    }
}

// The place is checked for its form alone; the recording it names may be gone.
std::optional<NotePlace> KeptNote(std::string_view kind) {
    const auto notes = ReadNotes(g_folder);
    auto it = notes.find(std::string(kind));
    if (it == notes.end()) return std::nullopt;
    return it->second;
}

// `kind` has to be one word of at most 64 bytes, or ReadNotes will skip its line later.
void KeepNote(std::string_view kind, const NotePlace& place) {
    if (Replaying() || g_folder.empty() || !IsRecordingName(place.file)) return;
    auto notes = ReadNotes(g_folder);
    notes[std::string(kind)] = place;
    WriteNotes(g_folder, notes);
}

void ForgetNote(std::string_view kind) {
    if (Replaying() || g_folder.empty()) return;
    auto notes = ReadNotes(g_folder);
    if (notes.erase(std::string(kind)) == 0) return;
    WriteNotes(g_folder, notes);
}

}  // namespace eng::replay
