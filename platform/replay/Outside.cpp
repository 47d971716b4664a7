/*
 * Decides where a value from outside comes from: a replay takes it from the recording and does not
 * call the reader, any other run calls the reader and records the result if a recorder is open.
 */
#include "platform/replay/Outside.h"

#include <filesystem>

#include "platform/replay/Recorder.h"
#include "platform/replay/Replayer.h"

namespace eng::replay {

namespace {
// Borrowed, so whoever sets it has to clear it before the recorder is destroyed.
Recorder* g_recording = nullptr;
}  // namespace

Recorder* Recording() { return g_recording; }
void SetRecording(Recorder* recorder) { g_recording = recorder; }
bool Replaying() { return Replayer::Playing() != nullptr; }

std::optional<std::string> ReadOutside(std::string_view kind, const std::function<std::optional<std::string>()>& read) {
    // Kept with a first byte that says whether there was a value at all.
    if (Replayer* replay = Replayer::Playing()) {
        std::optional<std::string> kept = replay->TakeOutside(kind);
        // A first byte of 1 with nothing after it is an empty value; a first byte of 0 means no
        // value.
        if (!kept || kept->empty() || (*kept)[0] != 1) return std::nullopt;
        return kept->substr(1);
    }
    std::optional<std::string> value = read();
    if (g_recording && g_recording->IsOpen())
        g_recording->Outside(kind, value ? "\x01" + *value : std::string(1, '\0'));
    return value;
}

std::optional<NotePlace> WriteNote(std::string_view kind, std::string_view bytes) {
    if (Replaying() || !g_recording || !g_recording->IsOpen()) return std::nullopt;
    std::optional<std::uint64_t> at = g_recording->Side(kind, bytes);
    if (!at) return std::nullopt;
    // The bare file name is the form that KeepNote accepts.
    return NotePlace{std::filesystem::path(g_recording->Path()).filename().string(), *at};
}

}  // namespace eng::replay
