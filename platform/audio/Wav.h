#pragma once
// Writes a clip as a 16-bit mono WAV file, to look at or listen to outside the game.
#include <string>

#include "platform/audio/Audio.h"

namespace eng::synth {

// False (with a log line) when the file cannot be written.
bool WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace eng::synth
