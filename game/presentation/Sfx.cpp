// The sound effects, each a few lines of synthesis: what it is made of and why it sounds so.
#include "game/presentation/Sfx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/Synth.h"

namespace sfx {
namespace {

using namespace eng::synth;

constexpr float kTwoPi = 2 * kPi;

std::vector<float> Buffer(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate)); }
float At(std::size_t i) { return static_cast<float>(i) / kRate; }

// Every effect peaks at the same level, so that the levels the scene gives them compare like for
// like, and starts and ends at zero.
eng::AudioClip Finish(const char* name, std::vector<float> s, bool loops = false) {
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    if (peak > 0)
        for (float& x : s) x *= 0.9f / peak;
    if (!loops) {
        const std::size_t fade = std::min<std::size_t>(64, s.size() / 4);
        for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return eng::AudioClip(name, kRate, s);
}

void AddNote(std::vector<float>& out, float at, const std::vector<float>& note, float gain) {
    const std::size_t start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = 0; i < note.size() && start + i < out.size(); ++i) out[start + i] += note[i] * gain;
}

// B5 then E6 on one square wave (the classic coin), with a sine an octave up for sparkle.
eng::AudioClip Coin() {
    std::vector<float> s = Buffer(0.35f);
    Osc square, sparkle;
    OnePole soften;
    soften.SetCutoff(7000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        const bool first = t < 0.075f;
        const float hz = first ? 988.0f : 1319.0f;
        const float amp = std::min(1.0f, t / 0.002f) * (first ? 1.0f : std::exp(-(t - 0.075f) / 0.09f));
        s[i] = soften.Low(0.6f * square.NextSquare(hz) + 0.25f * sparkle.NextSine(2 * hz)) * amp;
    }
    return Finish("coin", std::move(s));
}

// A C major arpeggio on bells, quick enough to be one gesture: the rare find.
eng::AudioClip Spaceman() {
    std::vector<float> s = Buffer(1.5f);
    Instrument bell;
    bell.voice = Voice::Bell;
    bell.env = {0.002f, 1.2f, 0, 0.3f};
    bell.brightness = 0.6f;
    const float notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) AddNote(s, 0.07f * static_cast<float>(k), RenderNote(bell, notes[k], 0.5f, 0.8f), 0.5f);
    return Finish("spaceman", std::move(s));
}

// A tone springing up from 160 to 540 Hz with a wobble that settles: a trampoline's boing.
eng::AudioClip Bounce() {
    std::vector<float> s = Buffer(0.45f);
    Osc tri, sine, wobble;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        const float w = 1 + 0.1f * wobble.NextSine(16) * std::exp(-t / 0.12f);
        const float hz = (160 + 380 * (1 - std::exp(-t / 0.05f))) * w;
        const float amp = std::min(1.0f, t / 0.003f) * std::exp(-t / 0.14f);
        s[i] = (0.6f * tri.NextTriangle(hz) + 0.6f * sine.NextSine(hz)) * amp;
    }
    return Finish("bounce", std::move(s));
}

// The drawer's knock (noise and a low thump), then two bright bells a fifth apart: ka-ching.
eng::AudioClip Purchase() {
    std::vector<float> s = Buffer(0.8f);
    Noise noise(11);
    OnePole knock;
    knock.SetCutoff(2000);
    Osc thump;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        if (t > 0.05f) break;
        const float amp = std::min(1.0f, t / 0.001f) * (1 - t / 0.05f);
        s[i] = (0.5f * knock.High(noise.Next()) + 0.8f * thump.NextSine(180) * std::exp(-t / 0.02f)) * amp;
    }
    Instrument bell;
    bell.voice = Voice::Bell;
    bell.env = {0.001f, 0.7f, 0, 0.2f};
    bell.brightness = 0.8f;
    bell.ratio = 2.76f;  // an inharmonic ratio: metal, not a tune
    AddNote(s, 0.05f, RenderNote(bell, 88, 0.3f, 0.9f), 0.5f);
    AddNote(s, 0.05f, RenderNote(bell, 95, 0.3f, 0.8f), 0.4f);
    return Finish("purchase", std::move(s));
}

// Two short sines, the higher dying first: a soft wooden tick, heard on every button.
eng::AudioClip Click() {
    std::vector<float> s = Buffer(0.05f);
    Osc high, low;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        const float in = std::min(1.0f, t / 0.0005f);
        s[i] = (high.NextSine(1400) * std::exp(-t / 0.006f) + 0.5f * low.NextSine(700) * std::exp(-t / 0.012f)) * in;
    }
    return Finish("click", std::move(s));
}

// Air rushing through a filter that opens and closes, flapping at first, over the soft thump of
// the cloth catching the wind.
eng::AudioClip Glider() {
    std::vector<float> s = Buffer(0.65f);
    Noise noise(23);
    Svf air;
    Osc flap, thump;
    const float length = 0.65f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        if (i % 16 == 0) {
            const float open = std::sin(kPi * t / length);
            air.Set(300 + 2400 * open * open, 0.3f);
        }
        const float rise = std::min(1.0f, t / 0.1f);
        const float fall = 1 - t / length;
        const float flutter = 1 + 0.35f * flap.NextSine(28) * std::max(0.0f, 1 - t / 0.35f);
        float x = air.Step(noise.Next()) * rise * rise * fall * fall * flutter;
        if (t > 0.05f) x += 0.6f * thump.NextSine(85) * std::exp(-(t - 0.05f) / 0.06f);
        s[i] = x;
    }
    return Finish("glider", std::move(s));
}

// A saw sweeping up from 140 to 910 Hz through an opening filter, over a burst of jet noise.
eng::AudioClip EBoost() {
    std::vector<float> s = Buffer(0.75f);
    Osc saw;
    Svf tone;
    Noise noise(31);
    OnePole jet;
    jet.SetCutoff(1800);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = At(i);
        if (i % 16 == 0) tone.Set(400 + 3000 * std::min(1.0f, t / 0.3f), 0.35f);
        const float hz = 140 * std::pow(6.5f, std::min(1.0f, t / 0.4f));
        const float amp =
            std::min(1.0f, t / 0.005f) * (t < 0.4f ? 1.0f : (1 - (t - 0.4f) / 0.35f) * (1 - (t - 0.4f) / 0.35f));
        s[i] = (0.5f * tone.Step(saw.NextSaw(hz)) + 0.7f * jet.Low(noise.Next()) * std::exp(-t / 0.25f)) * amp;
    }
    return Finish("eboost", std::move(s));
}

// One second of rocket roar that loops: low filtered noise, a band of hiss, a 55 Hz rumble and a
// 23 Hz flutter. The tones fit whole periods into the second, and the filters run twice round
// the same noise, so the end leads into the start with no seam.
eng::AudioClip Thrust() {
    std::vector<float> s = Buffer(1.0f);
    const std::size_t n = s.size();
    std::vector<float> white(n);
    Noise noise(47);
    for (float& x : white) x = noise.Next();
    Svf roar;
    roar.Set(650, 0.25f);
    // The hiss is a band from about 2 to 4.5 kHz, falling off steeply above: air, not static.
    OnePole hissTop, hissTop2, hissBottom;
    hissTop.SetCutoff(4500);
    hissTop2.SetCutoff(4500);
    hissBottom.SetCutoff(2000);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const float x = white[i];
            const float top = hissTop2.Low(hissTop.Low(x));
            const float hiss = top - hissBottom.Low(top);
            const float phase = static_cast<float>(i) / static_cast<float>(n);
            const float flutter = 1 + 0.18f * Sine(phase * 23);
            s[i] = (1.6f * roar.Step(x) + 0.35f * hiss + 0.25f * Sine(phase * 55)) * flutter;
        }
    }
    return Finish("thrust", std::move(s), true);
}

std::array<float, static_cast<std::size_t>(Effect::Count)> g_levels = [] {
    std::array<float, static_cast<std::size_t>(Effect::Count)> a{};
    a.fill(1);
    return a;
}();

}  // namespace

const eng::AudioClip& Clip(Effect effect) {
    static const std::array<eng::AudioClip, static_cast<std::size_t>(Effect::Count)> clips = {
        Coin(), Spaceman(), Bounce(), Purchase(), Click(), Glider(), EBoost(), Thrust(),
    };
    const auto i = std::min(static_cast<std::size_t>(effect), clips.size() - 1);
    return clips[i];
}

void SetLevel(Effect effect, float level) {
    const auto i = static_cast<std::size_t>(effect);
    if (i < g_levels.size() && !std::isnan(level)) g_levels[i] = std::clamp(level, 0.0f, 1.0f);
}

float Level(Effect effect) {
    const auto i = static_cast<std::size_t>(effect);
    return i < g_levels.size() ? g_levels[i] : 0.0f;
}

void Play(Effect effect) { eng::Audio::PlayEffect(&Clip(effect), Level(effect)); }

}  // namespace sfx
