#pragma once
// The game's view of its run's recording: what it reads from outside the game goes through here,
// so that a replay reads it again as the recorded run did, and notes for later runs go into the
// recording that is being made. Outside a recorded run or a replay both simply pass through.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng::replay {

class Recorder;

// The recording of this run, when it is recorded (the app sets it).
Recorder* Recording();
void SetRecording(Recorder* recorder);
// True while a recording is played back: the game then writes nothing of its own beside the save.
bool Replaying();

// A value read from outside (a file beside the save): read now and kept in the recording, or in a
// replay handed back as the recorded run read it.
std::optional<std::string> ReadOutside(std::string_view kind, const std::function<std::optional<std::string>()>& read);

// A note for later runs in this run's recording, in a block of its own: the recording's file name
// (in the recordings folder) and where the block starts (see ReadSideNote), or nothing when this run is not recorded.
struct NotePlace {
    std::string file;
    std::uint64_t offset = 0;
};
std::optional<NotePlace> WriteNote(std::string_view kind, std::string_view bytes);

}  // namespace eng::replay
