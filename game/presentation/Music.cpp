// The scores of the game's music. Each is written bar by bar: chords by name, melodies and bass as
// note patterns, drums as rows of hits. Note names: c4 is middle C; "-" holds, "." rests.
#include "game/presentation/Music.h"

#include <future>
#include <string>
#include <vector>

#include "game/presentation/Sfx.h"
#include "platform/core/Tasks.h"

namespace {

using eng::synth::Adsr;
using eng::synth::Instrument;
using eng::synth::Song;
using eng::synth::Track;
using eng::synth::Voice;

Instrument Make(Voice voice, Adsr env, float brightness, float ratio = 3.5f, float detune = 0.08f) {
    Instrument i;
    i.voice = voice;
    i.env = env;
    i.brightness = brightness;
    i.ratio = ratio;
    i.detune = detune;
    return i;
}

Instrument Drum(Voice voice) { return Make(voice, {}, 0.5f); }

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s) {
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// Builds a score, counting what it could not read.
class Writer {
public:
    explicit Writer(Song& song) : song_(song) {}

    Track& Add(Instrument instrument, float gain, float echo = 0) {
        Track t;
        t.instrument = instrument;
        t.gain = gain;
        t.echo = echo;
        song_.tracks.push_back(t);
        return song_.tracks.back();
    }

    // A pattern of one bar's steps per string, the strings in bar order from `bar`.
    void Bars(Track& t, int bar, double step, std::initializer_list<std::string_view> bars, float velocity = 0.8f) {
        for (std::string_view b : bars) {
            unread += eng::synth::AddPattern(t, Beat(bar), step, b, velocity);
            ++bar;
        }
    }

    // The same one-bar pattern in every bar from `first` to `last`.
    void Repeat(Track& t, int first, int last, double step, std::string_view pattern, float velocity = 0.8f) {
        for (int bar = first; bar <= last; ++bar)
            unread += eng::synth::AddPattern(t, Beat(bar), step, pattern, velocity);
    }

    void Chords(Track& t, int bar, double step, std::string_view chords, int lowest, float velocity) {
        unread += eng::synth::AddChords(t, Beat(bar), step, chords, lowest, velocity);
    }

    // The chord's notes stacked up from its root, the root folded into the octave from `lowest`; a
    // triad takes its root again on top, so that every chord has four notes to walk through.
    std::vector<int> Stack(const std::string& chord, int lowest) {
        std::vector<int> n = eng::synth::ChordNotes(chord, 4);
        if (n.empty()) {
            ++unread;
            return {};
        }
        const int shift = (((n[0] - lowest) % 12 + 12) % 12) + lowest - n[0];
        for (int& x : n) x += shift;
        if (n.size() == 3) n.push_back(n[0] + 12);
        return n;
    }

    // Walks the chord of each step's moment through `order` (indices into its stacked notes): one
    // chord name per `chordBeats` in `chords`, from `bar`, for `steps` steps of `step` beats.
    void Arpeggio(Track& t, int bar, std::string_view chords, double chordBeats, double step, int steps,
                  const std::vector<int>& order, int lowest, float velocity, double gate, float accent = 1.3f) {
        std::vector<std::string> names = Words(chords);
        for (std::size_t c = 1; c < names.size(); ++c)
            if (names[c] == "-") names[c] = names[c - 1];  // a held chord
        for (int i = 0; i < steps; ++i) {
            const double at = i * step;
            const std::size_t c = static_cast<std::size_t>(at / chordBeats);
            if (c >= names.size()) break;
            const std::vector<int> notes = Stack(names[c], lowest);
            if (notes.empty()) continue;
            const int k = order[static_cast<std::size_t>(i) % order.size()];
            const bool onBeat = std::abs(at - std::round(at)) < 1e-9;
            t.notes.push_back({Beat(bar) + at, gate,
                               static_cast<float>(notes[static_cast<std::size_t>(k) % notes.size()]),
                               std::min(1.0f, velocity * (onBeat ? accent : 1.0f))});
        }
    }

    // A bass figure repeated on every chord: each step is an interval above the root (0 root,
    // 7 fifth, 12 octave) or -1 for a rest; the root is folded into the octave from `lowest`.
    void Bass(Track& t, int bar, std::string_view chords, double chordBeats, double step,
              const std::vector<int>& figure, int lowest, float velocity, double gate) {
        const std::vector<std::string> names = Words(chords);
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (names[c] == "-") continue;
            std::vector<int> n = eng::synth::ChordNotes(names[c], 4);
            if (n.empty()) {
                ++unread;
                continue;
            }
            const int root = (((n[0] - lowest) % 12 + 12) % 12) + lowest;
            // A chord held with "-" keeps its figure going.
            std::size_t span = 1;
            while (c + span < names.size() && names[c + span] == "-") ++span;
            const int steps = static_cast<int>(chordBeats * static_cast<double>(span) / step + 0.5);
            for (int i = 0; i < steps; ++i) {
                const int interval = figure[static_cast<std::size_t>(i) % figure.size()];
                if (interval < 0) continue;
                const float accent = i == 0 ? 1.15f : 1.0f;
                t.notes.push_back({Beat(bar) + static_cast<double>(c) * chordBeats + i * step, gate,
                                   static_cast<float>(root + interval), std::min(1.0f, velocity * accent)});
            }
        }
    }

    // A drum roll of `steps` hits rising from `from` to `to` in velocity.
    void Roll(Track& t, double beat, double step, int steps, float from, float to) {
        for (int i = 0; i < steps; ++i) {
            const float v = from + (to - from) * static_cast<float>(i) / static_cast<float>(std::max(1, steps - 1));
            t.notes.push_back({beat + i * step, step, 60.0f, v});
        }
    }

    double Beat(int bar) const { return static_cast<double>(bar - 1) * song_.beatsPerBar; }

    int unread = 0;

private:
    Song& song_;
};

// --- the instruments the scores share ----------------------------------------------------------

Instrument SoftPad() { return Make(Voice::Pad, {0.6f, 0.8f, 0.8f, 0.9f}, 0.35f, 3.5f, 0.12f); }
Instrument BrightPad() { return Make(Voice::Pad, {0.25f, 0.6f, 0.75f, 0.7f}, 0.55f, 3.5f, 0.1f); }
Instrument Pluck(float brightness) { return Make(Voice::Pluck, {0.002f, 0, 1, 0.12f}, brightness); }
Instrument Bass(float brightness) { return Make(Voice::Bass, {0.004f, 0.25f, 0.6f, 0.07f}, brightness); }
Instrument Celesta() { return Make(Voice::Bell, {0.002f, 1.8f, 0, 0.6f}, 0.3f, 3.5f); }
Instrument Lead() { return Make(Voice::Lead, {0.012f, 0.2f, 0.75f, 0.14f}, 0.5f); }
Instrument Brass(float brightness) { return Make(Voice::Brass, {0.03f, 0.25f, 0.8f, 0.2f}, brightness, 3.5f, 0.14f); }

}  // namespace

// A calm morning at the launch site, in F major: a soft pad, a plucked arpeggio, a celesta tune and
// a brushed beat, 84 to the minute. Eight bars, 22.9 s.
Score LaunchWaitingScore() {
    Score s;
    Song& song = s.song;
    song.name = "launchWaitingMusic";
    song.bpm = 84;
    song.bars = 8;
    song.echoBeats = 0.75;
    song.echoFeedback = 0.35f;
    song.echoLevel = 0.45f;
    Writer w(song);
    const char* chords = "Fmaj7 - Am7 - Bbmaj7 - C - Fmaj7 - Dm7 - Gm7 - Csus4 C";

    w.Chords(w.Add(SoftPad(), 0.3f), 1, 2, chords, 53, 0.55f);
    w.Arpeggio(w.Add(Pluck(0.45f), 0.4f, 0.35f), 1, chords, 2, 0.5, 64, {0, 1, 2, 3, 2, 1, 0, 1}, 60, 0.55f, 0.45);
    w.Bars(w.Add(Bass(0.25f), 0.65f), 1, 1,
           {"f2 - - c3", "a2 - - e2", "bb2 - - f2", "c3 - - g2", "f2 - - c3", "d3 - - a2", "g2 - - d3", "c3 - g2 -"},
           0.7f);
    w.Bars(w.Add(Celesta(), 0.55f, 0.5f), 1, 1,
           {"c6 - a5 -", "g5 - e5 -", "f5 - d5 e5", "g5 - - -", "c6 - a5 c6", "d6 - c6 a5", "bb5 - a5 g5", "f5 - e5 -"},
           0.7f);

    w.Repeat(w.Add(Drum(Voice::Kick), 0.55f), 1, 8, 0.5, "x . . . . x? . .", 0.7f);
    w.Repeat(w.Add(Drum(Voice::Snare), 0.4f), 1, 8, 1, ". . x .", 0.5f);
    w.Repeat(w.Add(Drum(Voice::Shaker), 0.5f), 1, 8, 0.5, "x? x x? x x? x x? x", 0.7f);
    s.unread = w.unread;
    return s;
}

// The flight, in E minor, 138 to the minute: four on the floor, an eighth-note bass, a singing lead
// over a rising arpeggio. Sixteen bars, 27.8 s; the last bar rolls back into the first.
Score InAirScore() {
    Score s;
    Song& song = s.song;
    song.name = "inAirMusic";
    song.bpm = 138;
    song.bars = 16;
    song.echoBeats = 0.75;
    song.echoFeedback = 0.3f;
    song.echoLevel = 0.35f;
    Writer w(song);
    const char* chords = "Em C G D Em C Am B7 C D Bm Em C D B7 B7";

    w.Chords(w.Add(BrightPad(), 0.38f), 1, 4, chords, 55, 0.5f);
    Track& arp = w.Add(Pluck(0.6f), 0.22f, 0.2f);
    w.Arpeggio(arp, 1, "Em C G D Em C Am B7", 4, 0.5, 64, {0, 1, 2, 3}, 59, 0.55f, 0.4);
    w.Arpeggio(arp, 9, "C D Bm Em C D B7 B7", 4, 0.25, 128, {0, 1, 2, 3, 2, 1}, 59, 0.5f, 0.22);
    w.Bass(w.Add(Bass(0.55f), 0.7f), 1, chords, 4, 0.5, {0, 0, 12, 0, 0, 0, 12, 7}, 40, 0.75f, 0.42);
    w.Bars(w.Add(Lead(), 0.55f, 0.25f), 1, 0.5,
           {"e5 - - b4 e5 - g5 -", "e5 - d5 - c5 - b4 -", "d5 - - b4 d5 - g5 -", "f#5 - e5 - d5 - a4 -",
            "e5 - - b4 e5 - g5 -", "a5 - g5 - e5 - c5 -", "c6 - b5 - a5 - e5 -", "d#5 - f#5 - b5 - - -",
            "g5 - - e5 g5 - c6 -", "a5 - - f#5 a5 - d6 -", "b5 - a5 - f#5 - d5 -", "e5 - - - - - g5 a5",
            "c6 - - g5 e5 - g5 -", "a5 - - f#5 d5 - f#5 -", "d#5 - e5 - f#5 - a5 -", "b5 - - - f#5 - d#5 -"},
           0.75f);

    w.Repeat(w.Add(Drum(Voice::Kick), 0.6f), 1, 16, 1, "x x x x", 0.85f);
    Track& snare = w.Add(Drum(Voice::Snare), 0.5f);
    w.Repeat(snare, 1, 15, 1, ". x . x", 0.8f);
    w.Bars(snare, 16, 1, {". x . ."}, 0.8f);
    w.Roll(snare, w.Beat(16) + 2, 0.25, 8, 0.35f, 0.95f);  // into the top of the loop
    Track& hats = w.Add(Drum(Voice::HatClosed), 0.5f);
    w.Repeat(hats, 1, 16, 0.25, "x? . X . x? . X . x? . X . x? x? X .", 0.7f);
    Track& open = w.Add(Drum(Voice::HatOpen), 0.6f);
    for (int bar = 2; bar <= 14; bar += 2) w.Bars(open, bar, 0.5, {". . . . . . . x"}, 0.7f);
    Track& crash = w.Add(Drum(Voice::Crash), 0.5f);
    w.Bars(crash, 1, 4, {"x"}, 0.8f);
    w.Bars(crash, 9, 4, {"x"}, 0.8f);
    s.unread = w.unread;
    return s;
}

// The landing: a brass fanfare in C major, then a light bell tune and a big final chord that rings
// away, 120 to the minute. Ten bars and a ring, 22.5 s; played once.
Score CompleteScore() {
    Score s;
    Song& song = s.song;
    song.name = "completeMusic";
    song.bpm = 120;
    song.bars = 10;
    song.loop = false;
    song.tail = 2.5;
    song.echoBeats = 0.5;
    song.echoFeedback = 0.3f;
    song.echoLevel = 0.4f;
    Writer w(song);

    Track& brass = w.Add(Brass(0.7f), 0.5f, 0.2f);
    w.Bars(brass, 1, 0.5, {"g4 . g4 g4 c5 - - -", "e5 . e5 e5 g5 - - -", "c6 - - - a5 - f5 -", "g5 - - - d5 - b4 -"},
           0.85f);
    w.Bars(brass, 9, 0.5, {"c6 - a5 - d6 - b5 -", "c6 - - - - - - -"}, 0.9f);
    Track& horns = w.Add(Brass(0.5f), 0.3f);
    w.Chords(horns, 1, 2, ". C C - F - G -", 52, 0.6f);
    w.Chords(horns, 9, 2, "F G C -", 52, 0.7f);
    // Strings hold the chords where the horns rest, and the last one on into the ring.
    Track& strings = w.Add(BrightPad(), 0.3f);
    w.Chords(strings, 5, 4, "C Am F G", 55, 0.45f);
    w.Chords(strings, 10, 6, "C", 55, 0.45f);

    w.Bars(w.Add(Celesta(), 0.45f, 0.45f), 5, 0.5,
           {"c6 . g5 . e5 g5 c6 .", "a5 . e5 . c5 e5 a5 .", "f5 a5 c6 a5 g5 f5 e5 f5", "g5 . b5 . d6 - - ."}, 0.75f);
    Track& pizz = w.Add(Pluck(0.5f), 0.3f);
    w.Arpeggio(pizz, 5, "C Am F G", 4, 0.5, 32, {0, 2, 1, 2, 3, 2, 1, 2}, 48, 0.6f, 0.3);
    Track& bass = w.Add(Bass(0.35f), 0.65f);
    w.Bars(bass, 1, 1, {"c3 - - -", "c3 - - -", "f2 - - -", "g2 - - -"}, 0.75f);
    w.Bass(bass, 5, "C Am F G", 4, 1, {0, -1, 7, -1}, 36, 0.75f, 0.6);
    w.Bars(bass, 9, 1, {"f2 - g2 -", "c2 - - -"}, 0.8f);

    Track& timpani = w.Add(Drum(Voice::Timpani), 0.6f);
    w.Bars(timpani, 1, 0.5, {". . . . c3 . . .", ". . . . c3 . . .", "f2 . . . . . . .", "g2 . . . g2 g2 g2 g2"}, 0.8f);
    w.Bars(timpani, 9, 0.5, {"f2 . . . g2 . g2 .", "c3 . . . . . . ."}, 0.9f);
    Track& snare = w.Add(Drum(Voice::Snare), 0.4f);
    w.Roll(snare, w.Beat(4), 0.25, 16, 0.2f, 0.9f);
    w.Repeat(snare, 5, 8, 1, ". x . x", 0.6f);
    w.Roll(snare, w.Beat(8) + 3, 0.125, 8, 0.3f, 0.8f);
    w.Repeat(w.Add(Drum(Voice::Kick), 0.6f), 5, 8, 1, "x . x .", 0.75f);
    w.Repeat(w.Add(Drum(Voice::HatClosed), 0.5f), 5, 8, 0.5, "x? x x? x x? x x? x", 0.7f);
    Track& crash = w.Add(Drum(Voice::Crash), 0.35f);
    for (int bar : {3, 5, 9, 10}) w.Bars(crash, bar, 4, {"x"}, 0.8f);
    s.unread = w.unread;
    return s;
}

// The end of the game: an anthem in D major, 96 to the minute, brass over strings, a marching
// snare and timpani. Twelve bars, 30 s.
Score CompleteGameScore() {
    Score s;
    Song& song = s.song;
    song.name = "completeGameMusic";
    song.bpm = 96;
    song.bars = 12;
    song.echoBeats = 0.75;
    song.echoFeedback = 0.3f;
    song.echoLevel = 0.4f;
    Writer w(song);
    const char* chords = "D A Bm G D A G A Bm G D A";

    w.Bars(w.Add(Brass(0.65f), 0.5f, 0.25f), 1, 0.5,
           {"a4 - d5 - f#5 - a5 -", "a5 - g5 f#5 e5 - - -", "f#5 - - d5 b4 - d5 -", "g5 - f#5 - e5 - d5 e5",
            "f#5 - - d5 a5 - - -", "c#6 - - a5 e5 - a5 -", "b5 - - g5 d5 - g5 b5", "a5 - - - e5 f#5 g5 a5",
            "b5 - - a5 f#5 - d5 -", "g5 - - f#5 e5 - d5 -", "f#5 - a5 - d6 - - -", "c#6 - b5 - a5 - - -"},
           0.85f);
    w.Chords(w.Add(BrightPad(), 0.42f), 1, 4, chords, 54, 0.55f);
    w.Arpeggio(w.Add(Pluck(0.5f), 0.25f, 0.2f), 1, chords, 4, 0.5, 96, {0, 1, 2, 3, 2, 1, 2, 3}, 50, 0.55f, 0.4);
    w.Bass(w.Add(Bass(0.45f), 0.65f), 1, chords, 4, 1, {0, 0, 7, 0}, 38, 0.75f, 0.8);

    Track& timpani = w.Add(Drum(Voice::Timpani), 0.5f);
    w.Bass(timpani, 1, chords, 4, 4, {0}, 38, 0.75f, 1);
    w.Repeat(w.Add(Drum(Voice::Kick), 0.65f), 1, 12, 1, "x . x .", 0.8f);
    Track& snare = w.Add(Drum(Voice::Snare), 0.42f);
    w.Repeat(snare, 1, 12, 0.25, ". . . . x . . . . . . . x . x? x?", 0.75f);
    for (int bar : {4, 8, 12}) w.Roll(snare, w.Beat(bar) + 3, 0.125, 8, 0.3f, 0.85f);
    w.Repeat(w.Add(Drum(Voice::HatClosed), 0.45f), 1, 12, 0.5, "x x? x x? x x? x x?", 0.7f);
    Track& crash = w.Add(Drum(Voice::Crash), 0.45f);
    for (int bar : {1, 5, 9}) w.Bars(crash, bar, 4, {"x"}, 0.8f);
    s.unread = w.unread;
    return s;
}

const GameMusic& Music() {
    // Only the scores are made here (a fraction of a millisecond); each piece is rendered when a
    // window first plays it, so a headless run keeps no music at all.
    static const GameMusic music{
        eng::synth::RenderLater(LaunchWaitingScore().song),
        eng::synth::RenderLater(InAirScore().song),
        eng::synth::RenderLater(CompleteScore().song),
        eng::synth::RenderLater(CompleteGameScore().song),
    };
    return music;
}

void PrepareSound() {
    auto effects = eng::Async([] { sfx::Clip(sfx::Effect::Click); });
    const GameMusic& m = Music();
    std::vector<std::future<void>> pieces;
    for (const eng::AudioClip* c : {&m.launchWaiting, &m.inAir, &m.complete, &m.completeGame})
        pieces.push_back(eng::Async([c] { eng::Audio::Prepare(*c); }));
    for (auto& p : pieces) p.get();
    effects.get();
}
