// Renders the game's music and effects, prints their length, level and render time, and with a
// folder writes each as a WAV file: `tobin_sounds [DIR]`.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/presentation/Music.h"
#include "game/presentation/Sfx.h"
#include "platform/audio/Wav.h"

namespace {

// Takes peak and RMS in one pass over the samples; 0.5 and -0.5 give 0.5 for both, since signs
// drop out.
void Report(const eng::AudioClip& c, const std::string& dir) {
    // Summed in double because a float total would lose small squares over a long clip.
    double sum = 0;
    float peak = 0;
    const std::vector<float> samples = c.Floats();
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    // An empty clip reports 0 instead of dividing zero by zero.
    const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    std::printf("%-20s %7.2f s  peak %.3f  rms %.3f\n", c.name.c_str(), c.Seconds(), peak, rms);
    if (!dir.empty()) eng::synth::WriteWav(dir + "/" + c.name + ".wav", c);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "";
    const auto t0 = std::chrono::steady_clock::now();
    // Only this call sits between the clock reads, so measuring and file writing stay out of the
    // printed time.
    PrepareSound();
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("rendered in %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    const GameMusic& m = Music();
    // Tracks are listed by hand, so a new one must be added here to be reported.
    for (const eng::AudioClip* c : {&m.launchWaiting, &m.inAir, &m.complete, &m.completeGame}) Report(*c, dir);
    // Relies on effect values running from 0 without gaps, with Count last.
    for (int e = 0; e < static_cast<int>(sfx::Effect::Count); ++e) Report(sfx::Clip(static_cast<sfx::Effect>(e)), dir);
    return 0;
}
