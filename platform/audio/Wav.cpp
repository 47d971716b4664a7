/*
 * Writes the header and then the samples in one forward pass, with both sizes worked out from the
 * frame count beforehand. Numbers go out low byte first whatever the machine's own order.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/core/Log.h"

namespace eng::synth {
namespace {

void Put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}

void Put32(std::ofstream& f, std::uint32_t v) {
    Put16(f, static_cast<std::uint16_t>(v & 0xffff));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const std::string& path, const AudioClip& clip) {
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        Log::Write("wav: cannot write " + path);
        return false;
    }
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    const auto bytes = static_cast<std::uint32_t>(clip.Frames() * 2);
    f.write("RIFF", 4);
    // The size of what follows this field: 36 bytes of header plus the samples. For 100 frames
    // that is 236.
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, rate);
    // Bytes per second, then bytes per frame, then bits per sample.
    Put32(f, rate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
        // Clamping before scaling keeps an overloud sample at full scale.
        const long v = std::lround(std::clamp(clip.Sample(i), -1.0f, 1.0f) * AudioClip::kFullScale);
        Put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    if (!f) {
        Log::Write("wav: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace eng::synth
