/*
 * Renders one note at a time. RenderNote sizes the buffer from NoteLength, clamps the velocity,
 * picks one renderer by voice and then fades the last samples. The melodic renderers follow the
 * instrument's envelope and so depend on how long the note is held, while the drums fall by a
 * fixed per-sample factor and ignore it. Oscillators, filters and noise live inside each call, so
 * notes share nothing except the sine table, which is read-only once built.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::synth {
namespace {

constexpr int kTableSize = 4096;

// Per-sample factor of an exponential decay with time constant `tau` seconds.
float DecayFactor(float tau) { return std::exp(-1.0f / (tau * static_cast<float>(kRate))); }

// The polyBLEP correction: a smoothed step that takes the corner out of a saw or square jump.
float Blep(float t, float dt) {
    // `t` is the phase and `dt` the phase step per sample, so only the sample on either side of a
    // wrap is changed. The correction climbs from 0 to 1 before the wrap and from -1 back to 0
    // after it. With dt 0.01, phase 0.005 gives -0.25, so a saw lands on -0.74 there and not on
    // -0.99.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// At least one sample, because the result serves both as a buffer size and as a divisor.
int Samples(float seconds) { return std::max(1, static_cast<int>(seconds * static_cast<float>(kRate))); }

// A filter's cutoff changes with an envelope; recomputing it every sample would cost a sine per
// sample, and every 16 samples (0.4 ms) is as smooth to the ear.
constexpr int kControlStep = 16;

// --- melodic voices ------------------------------------------------------------------------------

void RenderPluck(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity,
                 std::uint32_t seed) {
    EnvelopeRun env(ins.env, gate);
    // The averaging filter in the loop delays by half a sample, so the loop is one half shorter.
    const int period = std::max(2, static_cast<int>(std::lround(static_cast<float>(kRate) / hz - 0.5f)));
    std::vector<float> loop(static_cast<std::size_t>(period));
    Noise noise(seed);
    OnePole excite;
    excite.SetCutoff(800 + 7000 * ins.brightness * velocity);  // a harder pluck is brighter
    // The loop starts as one period of low-passed noise, and velocity sets its colour as well as
    // its loudness: brightness 0.5 at velocity 0.8 puts the cutoff at 3600 Hz.
    for (float& s : loop) s = excite.Low(noise.Next()) * 2.2f;
    // This factor alone leaves about 0.17 of the level after a second at 440 Hz, but about 0.64 at
    // 110 Hz, which makes fewer trips.
    const float loss = 0.996f;  // per trip round the loop: high notes die sooner, as on a string
    float dcIn = 0, dcOut = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t next = k + 1 == loop.size() ? 0 : k + 1;
        const float y = loop[k];
        // The slot just played is replaced by its average with the sample due next. Each trip
        // therefore smooths the wave again, and the high partials die before the low ones.
        loop[k] = loss * 0.5f * (loop[k] + loop[next]);
        k = next;
        // The noise burst is not centred on zero; a DC blocker keeps the string centred.
        dcOut = y - dcIn + 0.995f * dcOut;
        dcIn = y;
        out[i] = dcOut * env.Next() * velocity;
    }
}

void RenderBass(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity) {
    EnvelopeRun env(ins.env, gate);
    Osc saw, sine;
    Svf filter;
    // Velocity opens the filter too: brightness 0.5 at velocity 0.8 starts the cutoff at 1550 Hz,
    // and after 0.12 s it has closed to about 640 Hz on its way to 110.
    const float top = 400 + 2600 * ins.brightness * velocity;
    const float close = DecayFactor(0.12f);
    float sweep = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % kControlStep == 0) filter.Set(110 + top * sweep, 0.3f);
        // The sweep falls on every sample though the filter reads it only at control steps, so
        // changing kControlStep does not change how fast the tone closes.
        sweep *= close;
        const float x = 0.55f * saw.NextSaw(hz) + 0.7f * sine.NextSine(hz);
        out[i] = filter.Step(x) * env.Next() * velocity;
    }
}

void RenderPad(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity) {
    EnvelopeRun env(ins.env, gate);
    // The outer voices each lie `detune` semitones from the middle one. With 0.08 at 440 Hz they
    // run at about 442 and 438 Hz, and the slow beating between them gives the pad its movement.
    const float spread = std::pow(2.0f, ins.detune / 12);
    // Different starting phases, so the three voices do not start in a lump.
    Osc a{0.0f}, b{0.37f}, c{0.71f};
    // Two one-pole filters in a row fall by 12 dB per octave. Each needs its own state, so they
    // cannot be one object.
    OnePole f1, f2;
    f1.SetCutoff(500 + 2500 * ins.brightness);
    f2.SetCutoff(500 + 2500 * ins.brightness);
    const float up = hz * spread, down = hz / spread, level = 0.45f * velocity;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float x = a.NextSaw(hz) + b.NextSaw(up) + c.NextSaw(down);
        out[i] = f2.Low(f1.Low(x)) * level * env.Next();
    }
}

void RenderLead(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity) {
    EnvelopeRun env(ins.env, gate);
    Osc pulse, saw;
    OnePole f1, f2;
    f1.SetCutoff(1500 + 3500 * ins.brightness);
    f2.SetCutoff(1500 + 3500 * ins.brightness);
    const float level = 0.8f * velocity;
    float f = hz, width = 0.38f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Pitch and pulse width are held between control steps, as each costs a sine. The
        // oscillators keep their phase, so a new pitch bends the wave without a jump.
        if (i % kControlStep == 0) {
            const float t = static_cast<float>(i) / kRate;
            // A held note starts to sing after a quarter of a second, as a player's vibrato does.
            const float depth = std::clamp((t - 0.25f) / 0.3f, 0.0f, 1.0f) * 0.012f;  // ~0.2 semitone
            f = hz * (1 + depth * Sine(5.5f * t));
            // The width swings between 0.28 and 0.48, well away from 0 and 1, where the pulse
            // would flatten into a constant.
            width = 0.38f + 0.1f * Sine(0.7f * t);
        }
        const float x = 0.7f * pulse.NextSquare(f, width) + 0.35f * saw.NextSaw(f);
        out[i] = f2.Low(f1.Low(x)) * level * env.Next();
    }
}

void RenderBell(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity) {
    EnvelopeRun env(ins.env, gate);
    Osc carrier, modulator;
    // The modulation index falls faster than the tone: a bright strike that mellows.
    const float fall = DecayFactor(0.35f);
    // The index is in radians. Brightness 0.5 at velocity 0.8 starts it at 1.68, and it is down to
    // about 0.62 after 0.35 s.
    float index = (0.6f + 3.0f * ins.brightness) * velocity;
    for (std::size_t i = 0; i < out.size(); ++i) {
        carrier.Advance(hz);
        const float m = modulator.NextSine(hz * ins.ratio);
        // Dividing by two pi turns radians into the cycles that Sine takes, and Sine wraps a sum
        // below 0 or above 1. The added 0.15 keeps a trace of modulation once the index has died
        // away.
        const float y = Sine(carrier.phase + (index + 0.15f) * m * (1 / (2 * kPi)));
        index *= fall;
        out[i] = y * 0.8f * env.Next() * velocity;
    }
}

void RenderBrass(std::vector<float>& out, const Instrument& ins, float hz, float gate, float velocity) {
    EnvelopeRun env(ins.env, gate);
    // Divided by 24, not 12 as in the pad: the two saws sit half of `detune` above and below the
    // note, so the whole of it lies between them.
    const float spread = std::pow(2.0f, ins.detune / 24);
    Osc a, b{0.5f};
    Svf filter;
    const float peak = 1200 + 3500 * ins.brightness * velocity;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % kControlStep == 0) {
            // The lips open the tone over 60 ms, then it settles to a warmer sustain.
            const float open = t < 0.06f ? t / 0.06f : 0.7f + 0.3f * std::exp(-(t - 0.06f) / 0.3f);
            // Both branches of `open` give 1 at 60 ms, so the cutoff has no step there. With
            // brightness 0.5 and velocity 0.8 it climbs from 300 to 2900 Hz and settles towards
            // 2120.
            filter.Set(300 + peak * open, 0.15f);
        }
        // The note is reached from a little below, over its first 50 ms.
        const float scoop = t < 0.05f ? (1 - t / 0.05f) * (1 - t / 0.05f) : 0.0f;
        // A 440 Hz note starts at 429 Hz and is at about 437 after 25 ms. Squaring the ramp lets
        // the pitch arrive without a corner.
        const float f = hz * (1 - 0.025f * scoop);
        const float x = a.NextSaw(f * spread) + b.NextSaw(f / spread);
        out[i] = filter.Step(x) * 0.55f * env.Next() * velocity;
    }
}

// --- drums ---------------------------------------------------------------------------------------

void RenderKick(std::vector<float>& out, float velocity, std::uint32_t seed) {
    Osc body;
    Noise noise(seed);
    OnePole click;
    click.SetCutoff(3000);
    float sweep = 1, amp = 1;
    const float sweepFall = DecayFactor(0.035f), ampFall = DecayFactor(0.16f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The pitch drops from 158 Hz towards 48, passing about 88 Hz after 35 ms.
        const float y = body.NextSine(48 + 110 * sweep);
        sweep *= sweepFall;
        // The click lasts 180 samples, about 4 ms, and ramps down to zero so that its end is not a
        // second click.
        const float c = i < 180 ? click.Low(noise.Next()) * (1 - static_cast<float>(i) / 180) : 0.0f;
        out[i] = (y * amp + c * 0.5f) * velocity;
        amp *= ampFall;
    }
}

void RenderSnare(std::vector<float>& out, float velocity, std::uint32_t seed) {
    Osc body;
    Noise noise(seed);
    OnePole high;
    high.SetCutoff(900);
    float amp = 1, bodyAmp = 1;
    // The body dies sooner than the noise, so the drum's tone is heard in the stroke and the
    // rattle outlasts it.
    const float fall = DecayFactor(0.065f), bodyFall = DecayFactor(0.04f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float y = high.High(noise.Next()) * amp * 0.9f + body.NextSine(185) * bodyAmp * 0.55f;
        out[i] = y * velocity;
        amp *= fall;
        bodyAmp *= bodyFall;
    }
}

// High-passed noise with an exponential fall: hats, shaker and cymbal differ in colour and length.
void RenderMetal(std::vector<float>& out, float velocity, std::uint32_t seed, float cutoff, float tau, float attack) {
    Noise noise(seed);
    OnePole h1, h2;
    h1.SetCutoff(cutoff);
    h2.SetCutoff(cutoff);
    float amp = 1;
    const float fall = DecayFactor(tau);
    const int rise = Samples(attack);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Counting from i + 1 makes the first sample audible and reaches full level at sample
        // `rise`. The decay runs during the rise as well: the shaker, rising over 15 ms with a 25
        // ms decay, peaks at about 0.55.
        const float in = std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(rise));
        out[i] = h2.High(h1.High(noise.Next())) * amp * in * velocity;
        amp *= fall;
    }
}

void RenderTimpani(std::vector<float>& out, float hz, float velocity, std::uint32_t seed) {
    Osc fundamental, overtone;
    Noise noise(seed);
    OnePole mallet;
    mallet.SetCutoff(1200);
    float bend = 1, amp = 1;
    const float bendFall = DecayFactor(0.05f), fall = DecayFactor(0.45f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The skin starts 5 percent sharp and relaxes, 115.5 Hz down to 110 for example. The
        // overtone is taken from the bent pitch, so the two stay a fifth apart throughout.
        const float f = hz * (1 + 0.05f * bend);
        bend *= bendFall;
        const float tone = fundamental.NextSine(f) + 0.3f * overtone.NextSine(f * 1.5f);
        // The mallet noise has its own 10 ms ramp and is left out of `amp`, which belongs to the
        // tone.
        const float hit = i < 440 ? mallet.Low(noise.Next()) * (1 - static_cast<float>(i) / 440) : 0.0f;
        out[i] = (tone * amp * 0.75f + hit) * velocity;
        amp *= fall;
    }
}

}  // namespace

// Twelve steps double the frequency, and fractions are allowed: 60 gives about 261.6 Hz, 81 gives
// 880.
float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12); }

float Sine(float phase) {
    // Built on first use; the language makes that initialisation happen once even when several
    // threads arrive together. The extra last entry repeats the start of the period, so
    // interpolation can read i + 1 without wrapping.
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2 * 3.14159265358979323846 * i / kTableSize));
        return t;
    }();
    const float p = phase >= 0 && phase < 1 ? phase : phase - std::floor(phase);
    const float x = p * kTableSize;
    // A tiny negative phase such as -1e-9 wraps to exactly 1 in float, which would index past the
    // last interval. The minimum keeps i at 4095 with a fraction of 1, which yields the closing
    // entry.
    const int i = std::min(static_cast<int>(x), kTableSize - 1);
    const float f = x - static_cast<float>(i);
    const float a = table[static_cast<std::size_t>(i)];
    return a + (table[static_cast<std::size_t>(i) + 1] - a) * f;
}

float Osc::NextSaw(float hz) {
    const float dt = Advance(hz);
    return 2 * phase - 1 - Blep(phase, dt);
}

float Osc::NextSquare(float hz, float width) {
    const float dt = Advance(hz);
    float v = phase < width ? 1.0f : -1.0f;
    v += Blep(phase, dt);
    // Phase measured from the falling edge, so the same correction fits there: with width 0.38,
    // phase 0.40 gives 0.02. The sum is not negative for widths up to 1, so the cast works as a
    // floor.
    float down = phase + 1 - width;
    down -= static_cast<float>(static_cast<int>(down));
    v -= Blep(down, dt);
    return v;
}

float Osc::NextTriangle(float hz) {
    Advance(hz);
    // Runs from 1 at phase 0 to -1 at 0.5 and back. It has corners but no jumps, so no Blep is
    // applied.
    return 4 * std::fabs(phase - 0.5f) - 1;
}

void OnePole::SetCutoff(float hz) {
    // The clamp keeps the coefficient above 0 and the cutoff just under half the sample rate; 3000
    // Hz gives about 0.35. The filter's memory `y` is left as it is.
    a = 1 - std::exp(-2 * kPi * std::clamp(hz, 1.0f, kRate * 0.49f) / static_cast<float>(kRate));
}

void Svf::Set(float hz, float resonance) {
    const float fc = std::clamp(hz, 20.0f, kRate / 6.0f);
    // Only coefficients change here, not `low` and `band`, so a voice can retune in mid-note. At
    // the upper clamp of 7350 Hz the sine is 0.5 and f reaches 1.
    f = 2 * std::sin(kPi * fc / static_cast<float>(kRate));
    damp = 1.414f - 1.3f * std::clamp(resonance, 0.0f, 1.0f);
}

float Adsr::Level(float t, float gate) const {
    if (t < 0) return 0;
    // Level while held: a straight rise, then a squared fall to the sustain. With the default
    // values, 0.055 s is halfway down the decay and gives 0.775. Zero attack or decay skips its
    // stage and its division.
    auto held = [this](float u) {
        if (u < attack) return u / attack;
        const float d = decay > 0 ? (u - attack) / decay : 1.0f;
        if (d >= 1) return sustain;
        return sustain + (1 - sustain) * (1 - d) * (1 - d);
    };
    if (t < gate) return held(t);
    if (release <= 0) return 0;
    const float r = (t - gate) / release;
    if (r >= 1) return 0;
    // The release starts from the level reached at the gate, not from the sustain, so a note let
    // go during its attack does not jump. From a level of 0.5, half the release leaves 0.125.
    return held(gate) * (1 - r) * (1 - r);
}

float NoteLength(const Instrument& ins, float gate) {
    switch (ins.voice) {
        case Voice::Kick: return 0.45f;
        case Voice::Snare: return 0.3f;
        case Voice::HatClosed: return 0.08f;
        case Voice::HatOpen: return 0.4f;
        case Voice::Crash: return 1.6f;
        case Voice::Shaker: return 0.1f;
        case Voice::Timpani: return 1.2f;
        default: break;
    }
    float length = ins.env.Length(gate);
    // A voice that decays to silence while held ends there.
    if (ins.env.sustain <= 0) length = std::min(length, ins.env.attack + ins.env.decay);
    return std::min(length, 8.0f);
}

std::vector<float> RenderNote(const Instrument& ins, float pitch, float gate, float velocity, std::uint32_t seed) {
    std::vector<float> out;
    RenderNote(out, ins, pitch, gate, velocity, seed);
    return out;
}

void RenderNote(std::vector<float>& out, const Instrument& ins, float pitch, float gate, float velocity,
                std::uint32_t seed) {
    // The size must be set first, since the renderers loop over out.size().
    out.assign(static_cast<std::size_t>(Samples(NoteLength(ins, gate))), 0.0f);
    const float hz = NoteHz(pitch);
    // The clamp comes before the drums' own factors, so a closed hat may still be passed up to
    // 1.5.
    velocity = std::clamp(velocity, 0.0f, 1.0f);
    switch (ins.voice) {
        case Voice::Pluck: RenderPluck(out, ins, hz, gate, velocity, seed); break;
        case Voice::Bass: RenderBass(out, ins, hz, gate, velocity); break;
        case Voice::Pad: RenderPad(out, ins, hz, gate, velocity); break;
        case Voice::Lead: RenderLead(out, ins, hz, gate, velocity); break;
        case Voice::Bell: RenderBell(out, ins, hz, gate, velocity); break;
        case Voice::Brass: RenderBrass(out, ins, hz, gate, velocity); break;
        case Voice::Kick: RenderKick(out, velocity, seed); break;
        case Voice::Snare: RenderSnare(out, velocity, seed); break;
        // Two high-passes take most of the noise's energy away: these stand a little louder.
        case Voice::HatClosed: RenderMetal(out, velocity * 1.5f, seed, 7000, 0.016f, 0.0005f); break;
        case Voice::HatOpen: RenderMetal(out, velocity * 1.1f, seed, 6500, 0.09f, 0.001f); break;
        case Voice::Crash: RenderMetal(out, velocity * 0.9f, seed, 4000, 0.55f, 0.002f); break;
        case Voice::Shaker: RenderMetal(out, velocity * 1.3f, seed, 5000, 0.025f, 0.015f); break;
        case Voice::Timpani: RenderTimpani(out, hz, velocity, seed); break;
    }
    // Every note ends at zero, whatever its voice left in the last sample.
    const std::size_t fade = std::min<std::size_t>(64, out.size() / 4);
    // Counts back from the end: the last sample is multiplied by 0, the one 64th from the end by
    // 63/64. Under four samples `fade` is 0 and the loop, with its division, is skipped.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace eng::synth
