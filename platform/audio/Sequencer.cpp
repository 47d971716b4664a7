#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace eng::synth {
namespace {

std::vector<std::string_view> Tokens(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Semitones above C of a note letter (either case), or -1.
int Letter(char c) {
    switch (c | 0x20) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return -1;
    }
}

// Reads a letter and an optional sharp or flat from `s` at `i`; returns semitones above C, or -1.
// A "b" after the letter is a flat only when something follows it (so "b" alone is the note B).
int Root(std::string_view s, std::size_t& i) {
    if (i >= s.size()) return -1;
    int semis = Letter(s[i]);
    if (semis < 0) return -1;
    ++i;
    if (i < s.size() && s[i] == '#') {
        ++semis;
        ++i;
    } else if (i + 1 < s.size() && s[i] == 'b') {
        --semis;
        ++i;
    }
    return semis;
}

// A note token ("f#3", "bb2!", "c4?", "x", "X"): MIDI number and velocity scale; false if it is
// not one. "x" is a hit at c4, "X" an accented one.
bool ParseNote(std::string_view t, int& midi, float& scale) {
    scale = 1;
    if (!t.empty() && (t.back() == '!' || t.back() == '?')) {
        scale = t.back() == '!' ? 1.25f : 0.6f;
        t.remove_suffix(1);
    }
    if (t == "x" || t == "X") {
        midi = 60;
        if (t == "X") scale *= 1.25f;
        return true;
    }
    std::size_t i = 0;
    const int semis = Root(t, i);
    if (semis < 0 || i >= t.size()) return false;
    int octave = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        octave = octave * 10 + (t[i] - '0');
        if (octave > 9) return false;
    }
    midi = 12 * (octave + 1) + semis;
    return true;
}

struct NoteKey {
    int pitch;  // cents, so that transposed tracks still share notes
    int gateSamples;
    int velocity;  // thousandths
    std::uint32_t seed;
    bool operator<(const NoteKey& o) const {
        return std::tie(pitch, gateSamples, velocity, seed) < std::tie(o.pitch, o.gateSamples, o.velocity, o.seed);
    }
};

bool IsDrum(Voice v) {
    return v == Voice::Kick || v == Voice::Snare || v == Voice::HatClosed || v == Voice::HatOpen || v == Voice::Crash ||
           v == Voice::Shaker || v == Voice::Timpani;
}

// Adds `note` into `out` from `start`; a looping song wraps what runs past its end into its start.
void AddInto(std::vector<float>& out, std::size_t start, const float* note, std::size_t size, float gain, bool wrap) {
    const std::size_t n = out.size();
    if (n == 0) return;
    std::size_t i = 0;
    std::size_t at = start % n;
    if (!wrap && start >= n) return;
    while (i < size) {
        const std::size_t run = std::min(size - i, n - at);
        for (std::size_t k = 0; k < run; ++k) out[at + k] += note[i + k] * gain;
        i += run;
        if (!wrap) break;
        at = 0;
    }
}

// A feedback echo: the send, darkened once on the way in, runs through a comb (each sample plus
// `feedback` times the one a delay back), and is heard one delay late. It works in place, one
// stretch of `delay` samples at a time, each reading only the stretch before, so the loops run
// wide. Over a loop, what rings past the end comes round into the start.
void Echo(std::vector<float>& mix, std::vector<float>& send, std::size_t delay, float feedback, float level,
          bool loop) {
    const std::size_t n = send.size();
    if (delay == 0 || delay >= n) return;
    OnePole dark;
    dark.SetCutoff(3500);
    if (loop)  // the filter starts as it would coming round from the end
        for (std::size_t i = n - std::min<std::size_t>(n, 256); i < n; ++i) dark.Low(send[i]);
    for (float& x : send) x = dark.Low(x);

    for (std::size_t at = delay; at < n; at += delay) {
        float* __restrict out = send.data() + at;
        const float* __restrict back = send.data() + at - delay;
        const std::size_t count = std::min(delay, n - at);
        for (std::size_t k = 0; k < count; ++k) out[k] += feedback * back[k];
    }
    if (loop) {
        // The end's echoes into the start, and on from there until they have died away.
        std::vector<float> carry(send.end() - static_cast<std::ptrdiff_t>(delay), send.end());
        for (float& c : carry) c *= feedback;
        float loudest = 1;
        for (std::size_t at = 0; at < n && loudest > 1e-6f; at += delay) {
            loudest = 0;
            const std::size_t count = std::min(delay, n - at);
            for (std::size_t k = 0; k < count; ++k) {
                send[at + k] += carry[k];
                carry[k] *= feedback;
                loudest = std::max(loudest, std::fabs(carry[k]));
            }
        }
    }
    for (std::size_t i = delay; i < n; ++i) mix[i] += level * send[i - delay];
    if (loop)
        for (std::size_t i = 0; i < delay; ++i) mix[i] += level * send[n - delay + i];
}

}  // namespace

int AddPattern(Track& track, double startBeat, double stepBeats, std::string_view pattern, float velocity,
               int transpose) {
    int bad = 0;
    double beat = startBeat;
    bool holding = false;  // the last step sounded, so "-" may hold it on
    for (std::string_view t : Tokens(pattern)) {
        if (t == "|") continue;
        if (t == "-") {
            if (holding) track.notes.back().length += stepBeats;
        } else if (t == ".") {
            holding = false;
        } else {
            int midi = 0;
            float scale = 1;
            if (ParseNote(t, midi, scale)) {
                track.notes.push_back(
                    {beat, stepBeats, static_cast<float>(midi + transpose), std::min(1.0f, velocity * scale)});
                holding = true;
            } else {
                ++bad;
                holding = false;
            }
        }
        beat += stepBeats;
    }
    return bad;
}

std::vector<int> ChordNotes(std::string_view name, int octave) {
    std::size_t i = 0;
    const int root = Root(name, i);
    if (root < 0 || (name[0] < 'A' || name[0] > 'G')) return {};
    const std::string_view quality = name.substr(i);
    static const std::pair<std::string_view, std::vector<int>> kinds[] = {
        {"", {0, 4, 7}},     {"m", {0, 3, 7}},    {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},
        {"sus2", {0, 2, 7}}, {"sus4", {0, 5, 7}}, {"dim", {0, 3, 6}},   {"6", {0, 4, 7, 9}},
    };
    for (const auto& [q, steps] : kinds) {
        if (q != quality) continue;
        std::vector<int> out;
        for (int s : steps) out.push_back(12 * (octave + 1) + root + s);
        return out;
    }
    return {};
}

std::vector<int> CloseVoicing(const std::vector<int>& notes, int lowest) {
    std::vector<int> out;
    for (int n : notes) {
        const int up = ((n - lowest) % 12 + 12) % 12;
        out.push_back(lowest + up);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int AddChords(Track& track, double startBeat, double stepBeats, std::string_view chords, int lowest, float velocity) {
    int bad = 0;
    double beat = startBeat;
    std::size_t held = 0;  // notes of the last chord, at the back of the track
    for (std::string_view t : Tokens(chords)) {
        if (t == "|") continue;
        if (t == "-") {
            for (std::size_t k = 0; k < held; ++k) track.notes[track.notes.size() - 1 - k].length += stepBeats;
        } else if (t == ".") {
            held = 0;
        } else {
            std::vector<int> notes = CloseVoicing(ChordNotes(t, 4), lowest);
            if (notes.empty()) ++bad;
            for (int n : notes) track.notes.push_back({beat, stepBeats, static_cast<float>(n), velocity});
            held = notes.size();
        }
        beat += stepBeats;
    }
    return bad;
}

std::size_t Length(const Song& song) {
    return song.loop ? static_cast<std::size_t>(std::llround(song.Beats() * song.BeatSeconds() * kRate))
                     : static_cast<std::size_t>(std::llround(song.Seconds() * kRate));
}

AudioClip Render(const Song& song) { return AudioClip(song.name, kRate, RenderSamples(song)); }

AudioClip RenderLater(Song song) {
    std::string name = song.name;
    const std::size_t length = Length(song);
    return AudioClip::Deferred(std::move(name), kRate, length,
                               [song = std::move(song)] { return RenderSamples(song); });
}

std::vector<float> RenderSamples(const Song& song) {
    const double beatSeconds = song.BeatSeconds();
    const auto samplesAt = [&](double beat) {
        return static_cast<std::size_t>(std::llround(beat * beatSeconds * kRate));
    };
    const std::size_t length = Length(song);
    std::vector<float> mix(length, 0.0f), send(length, 0.0f);
    bool anyEcho = false;

    // Music repeats itself: each different note of a track is rendered once, into one scratch
    // buffer, and added wherever it occurs.
    std::vector<float> scratch;
    for (const Track& track : song.tracks) {
        std::map<NoteKey, std::vector<const Note*>> occurrences;
        const bool drum = IsDrum(track.instrument.voice);
        std::uint32_t hit = 0;
        for (const Note& note : track.notes) {
            const float gate = static_cast<float>(note.length * beatSeconds);
            // Drums take one of four noises in turn, so a row of hits does not sound stamped.
            const std::uint32_t seed = drum ? 1 + (hit++ % 4) : 1;
            const NoteKey key{static_cast<int>(std::lround(note.pitch * 100)), static_cast<int>(gate * kRate),
                              static_cast<int>(std::lround(note.velocity * 1000)), seed};
            occurrences[key].push_back(&note);
        }
        for (const auto& [key, notes] : occurrences) {
            const Note& first = *notes.front();
            RenderNote(scratch, track.instrument, first.pitch, static_cast<float>(first.length * beatSeconds),
                       first.velocity, key.seed);
            for (const Note* note : notes) {
                const std::size_t start = samplesAt(note->beat);
                AddInto(mix, start, scratch.data(), scratch.size(), track.gain, song.loop);
                if (track.echo > 0) {
                    AddInto(send, start, scratch.data(), scratch.size(), track.gain * track.echo, song.loop);
                    anyEcho = true;
                }
            }
        }
    }
    if (anyEcho) Echo(mix, send, samplesAt(song.echoBeats), song.echoFeedback, song.echoLevel, song.loop);

    if (!song.loop) {
        // The last second and a half fades to silence, whatever still rings.
        const std::size_t fade = std::min(length, static_cast<std::size_t>(1.5 * kRate));
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            mix[length - 1 - i] *= g * g;
        }
    }
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    if (peak > 0 && song.peak > 0) {
        const float scale = song.peak / peak;
        for (float& s : mix) s *= scale;
    }
    return mix;
}

}  // namespace eng::synth
