#pragma once
// A bug report: one archive in the save folder with what it takes to see a fault again: the run's
// recording (which replays the run exactly), the save files as they are, the store (the save and
// the settings) as text, and the run's log. The archive is a plain tar file (POSIX ustar), which
// every system can open: `tar -xf bug-report-....tar`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Store.h"

namespace eng::replay {

// A file left out of a report for its size (a damaged save can be anything).
inline constexpr std::uintmax_t kMaxReportFileBytes = 512u << 20;

struct ReportItem {
    std::string name;  // in the archive: a plain file name
    std::string file;  // copied from here when set
    std::string text;  // else this
};

// Where a report made now goes: SAVE/bug-report-YYYYMMDD-HHMMSS.tar (local time; "-2", "-3", ...
// when that name is taken).
std::string NewReportPath(const std::string& saveDir);

// The report of the run recorded in `recording` ("" when there is none): its recording, the save
// files, the store's entries as text (all, and apart those whose keys start with `settingsPrefix`),
// the log file, and a note on how to replay it.
std::vector<ReportItem> BugReportItems(const std::string& saveDir, const std::string& recording,
                                       const std::vector<KeyValueStore::Entry>& store, std::string_view settingsPrefix);

// Writes `items` as a tar archive at `path` (through a temporary file, so that a half-written one
// never stands there). Files that are missing are left out; false with `error` when it cannot be
// written.
bool WriteTar(const std::string& path, const std::vector<ReportItem>& items, std::string& error);

// The report button: this run's recording so far, the store as it is now, the log so far. Its
// path, or nothing with `error`.
std::optional<std::string> ReportThisRun(std::string_view settingsPrefix, std::string& error);

}  // namespace eng::replay
