#pragma once
// A small synthesiser: oscillators, filters and envelopes as building blocks, and a handful of
// instruments that render one note each. Everything here is a pure function or a value type with
// its own state, so that any thread may render (the loading screen renders the music off the
// frame). Sample rate: 44100 Hz, mono float samples in -1..1.
#include <cstdint>
#include <vector>

namespace eng::synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz; 60 = middle C).
float NoteHz(float midi);

// --- building blocks ----------------------------------------------------------------------------

// Sine of a phase in cycles (0..1 is one period), from a table: a few times faster than std::sin
// and exact to about 1e-5, far below what anyone hears.
float Sine(float phase);

// A phase accumulator with the classic waveforms. Saw and square are band-limited (polyBLEP), so
// high notes do not alias into whistles.
struct Osc {
    float phase = 0;  // cycles, 0..1
    float Advance(float hz) {
        const float dt = hz * (1.0f / kRate);
        phase += dt;
        if (phase >= 1) phase -= static_cast<float>(static_cast<int>(phase));
        return dt;
    }
    float NextSine(float hz) {
        Advance(hz);
        return Sine(phase);
    }
    float NextSaw(float hz);
    float NextSquare(float hz, float width = 0.5f);
    float NextTriangle(float hz);
};

// White noise from a 32-bit xorshift: the same seed gives the same noise, on every thread.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// One-pole low-pass (6 dB per octave): smooths, darkens, and as `x - Low(x)` a high-pass.
struct OnePole {
    float a = 1, y = 0;
    void SetCutoff(float hz);
    float Low(float x) { return y += a * (x - y); }
    float High(float x) { return x - Low(x); }
};

// State-variable filter (12 dB per octave, with resonance): low-pass and band-pass outputs from one
// set of state. Stable while the cutoff stays below about a sixth of the sample rate, which is
// where it is clamped.
struct Svf {
    float low = 0, band = 0;
    float f = 0.1f, damp = 1.4f;
    void Set(float hz, float resonance = 0);  // resonance 0 (none) .. 1 (rings)
    float Step(float x) {
        low += f * band;
        const float high = x - low - damp * band;
        band += f * high;
        return low;
    }
};

// Attack, decay, sustain, release in seconds (sustain is a level 0..1). The curves are quadratic,
// so they start and end without a corner, and the release reaches exactly zero.
struct Adsr {
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
    // Level at time t (s) since the note began, for a note held `gate` seconds.
    float Level(float t, float gate) const;
    float Length(float gate) const { return gate + release; }
};

// An envelope read sample by sample: evaluated every 16 samples and joined by straight lines,
// which the ear cannot tell from the curve and costs a fraction of it.
class EnvelopeRun {
public:
    EnvelopeRun(const Adsr& env, float gate) : env_(env), gate_(gate) {}
    float Next() {
        if (left_ == 0) Refill();
        const float v = value_;
        value_ += step_;
        --left_;
        return v;
    }

private:
    static constexpr int kStep = 16;
    void Refill() {
        const float t0 = static_cast<float>(at_) / kRate;
        const float t1 = static_cast<float>(at_ + kStep) / kRate;
        value_ = env_.Level(t0, gate_);
        step_ = (env_.Level(t1, gate_) - value_) / kStep;
        left_ = kStep;
        at_ += kStep;
    }
    Adsr env_;
    float gate_;
    float value_ = 0, step_ = 0;
    int left_ = 0;
    long at_ = 0;
};

// --- instruments --------------------------------------------------------------------------------

enum class Voice {
    Pluck,  // a plucked string (Karplus-Strong): guitar-like arpeggios
    Bass,   // a plucked synth bass: saw and sine through a closing low-pass
    Pad,    // three detuned saws, soft and slow: the chords behind everything
    Lead,   // a pulse lead with vibrato that arrives late in a long note
    Bell,   // a frequency-modulated bell or celesta (ratio 3.5) or electric piano (ratio 1)
    Brass,  // detuned saws whose filter opens on the attack, with a small pitch scoop
    Kick,   // a sine falling from 150 Hz with a click: the bass drum
    Snare,  // noise with a 185 Hz body
    HatClosed,
    HatOpen,
    Crash,
    Shaker,
    Timpani,  // a tuned drum: plays the note's pitch
};

struct Instrument {
    Voice voice = Voice::Pad;
    Adsr env{};
    float brightness = 0.5f;  // 0..1: filter opening, pluck hardness, bell index
    float ratio = 3.5f;       // bell: the modulator's frequency over the carrier's
    float detune = 0.08f;     // pad and brass: the spread of the voices, in semitones
};

// The samples of one note of `pitch` (MIDI) held `gate` seconds at `velocity` 0..1; the noise of a
// drum comes from `seed`. The note ends at zero: its last samples fade, so cutting it makes no click.
std::vector<float> RenderNote(const Instrument& instrument, float pitch, float gate, float velocity,
                              std::uint32_t seed = 1);
// The same into `out`, reusing its memory.
void RenderNote(std::vector<float>& out, const Instrument& instrument, float pitch, float gate, float velocity,
                std::uint32_t seed = 1);

// How long a note of this instrument sounds, in seconds, when held `gate` seconds.
float NoteLength(const Instrument& instrument, float gate);

}  // namespace eng::synth
