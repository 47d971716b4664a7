#pragma once
// The recordings beside the save, in its folder's replays/: one a run, named by the moment it
// began (UTC, to the millisecond, then the process), so that names sort as the runs began. The
// newest kKeptRecordings stay; so does any recording that a kept note points into.
//
// Kept notes (replays/notes, one line per kind: kind, file name, offset) let a later run find a
// note that an earlier run wrote into its recording, such as the best flight's path. The file is
// outside input: a line that is not exactly such a line, or names anything but a recording in this
// folder, is ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/Outside.h"

namespace eng::replay {

inline constexpr std::size_t kKeptRecordings = 20;

std::string RecordingsFolder(const std::string& saveDir);
// The save folder of this run ("" for none: tests), whose replays/ holds the kept notes.
void SetSaveFolder(const std::string& saveDir);
const std::string& SaveFolder();

std::string NewRecordingName();
bool IsRecordingName(std::string_view name);
// The recordings in `folder`, oldest first (file names).
std::vector<std::string> ListRecordings(const std::string& folder);
// Removes the oldest recordings beyond `keep`, sparing those a kept note points into.
void PruneRecordings(const std::string& folder, std::size_t keep = kKeptRecordings);

// The kept note of `kind` in the save folder's replays/, if there is one and its place reads as one.
std::optional<NotePlace> KeptNote(std::string_view kind);
// Keeps `place` as the note of `kind` (or forgets it). Nothing happens in a replay.
void KeepNote(std::string_view kind, const NotePlace& place);
void ForgetNote(std::string_view kind);

}  // namespace eng::replay
