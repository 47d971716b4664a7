#pragma once
// A sequencer: songs of tracks of notes over bars, rendered into one clip. Notes are written as
// short patterns ("e5 - g5 . | c6"), chords by name ("Fmaj7", "Bb", "C#m7").
//
// A looping song joins without a click: the tails of notes that ring past its end, and the echo,
// wrap round into its start, so the last sample leads into the first as into the next sample.
// Rendering is a pure function and may run on any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

namespace eng::synth {

struct Note {
    double beat = 0;    // start, in beats from the song's start
    double length = 1;  // held, in beats
    float pitch = 60;   // MIDI note number
    float velocity = 0.8f;
};

struct Track {
    Instrument instrument;
    float gain = 1;
    float echo = 0;  // how much goes to the song's echo
    std::vector<Note> notes;
};

struct Song {
    std::string name;
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 8;
    bool loop = true;
    // A song that plays once rings on this long after its last bar, then fades to silence.
    double tail = 2;
    double echoBeats = 0.75;  // the echo's delay
    float echoFeedback = 0.35f;
    float echoLevel = 0.5f;
    float peak = 0.85f;  // the loudest sample of the finished clip; 0 keeps the level as mixed
    std::vector<Track> tracks;

    double BeatSeconds() const { return 60.0 / bpm; }
    double Beats() const { return static_cast<double>(bars) * beatsPerBar; }
    double Seconds() const { return Beats() * BeatSeconds() + (loop ? 0.0 : tail); }
};

// Adds the notes of a pattern to `track`, one token per step of `stepBeats`, from `startBeat`.
// Tokens, separated by spaces: a note ("c4", "f#3", "bb2"; 60 = c4), "x" for a hit at c4 (drums),
// "X" for an accented one, "-" holds the note before one more step, "." is a rest, "|" marks a bar
// and takes no time. A note or hit may end in "!" (accent) or "?" (soft). Returns the number of tokens it could not
// read, which it skips as rests.
int AddPattern(Track& track, double startBeat, double stepBeats, std::string_view pattern, float velocity = 0.8f,
               int transpose = 0);

// The MIDI notes of a chord by name, with its root in `octave` (4 is the octave from middle C):
// root letter, optional "#" or "b", then "", "m", "7", "maj7", "m7", "sus2", "sus4", "dim" or "6".
// Empty for a name it cannot read.
std::vector<int> ChordNotes(std::string_view name, int octave);

// The same notes folded into the octave from `lowest` up (a close voicing), lowest first: chords
// voiced this way move by small steps from one to the next, as a pianist's hands do.
std::vector<int> CloseVoicing(const std::vector<int>& notes, int lowest);

// Adds held chords in close voicing from `lowest`: one chord name per step of `stepBeats`; "-"
// holds the chord before, "." rests. Returns the number of names it could not read.
int AddChords(Track& track, double startBeat, double stepBeats, std::string_view chords, int lowest,
              float velocity = 0.6f);

// The song's length in samples.
std::size_t Length(const Song& song);
// The song's samples (-1..1), as many as Length says.
std::vector<float> RenderSamples(const Song& song);
// Renders the song into a clip named after it.
AudioClip Render(const Song& song);
// A clip named after the song, rendered on first need (see AudioClip): the song is kept until then.
AudioClip RenderLater(Song song);

}  // namespace eng::synth
