#pragma once
// The game's four pieces of music, written as scores for the engine's synthesiser and rendered
// once per process:
//   launchWaitingMusic  the menu, the slingshot and the shop: a calm morning theme (loops)
//   inAirMusic          the flight: a driving theme (loops)
//   completeMusic       the landing: a bright fanfare that settles (plays once)
//   completeGameMusic   the end of the game: a triumphant anthem (loops)
#include "platform/audio/Audio.h"
#include "platform/audio/Sequencer.h"

struct GameMusic {
    eng::AudioClip launchWaiting, inAir, complete, completeGame;
};

// A score, and how many of its written notes and chords could not be read (none, in a good one).
struct Score {
    eng::synth::Song song;
    int unread = 0;
};

Score LaunchWaitingScore();
Score InAirScore();
Score CompleteScore();
Score CompleteGameScore();

// Rendered on first use, the four at once on their own threads, then kept for the process. Any
// thread may ask; a second caller waits for the first to finish.
const GameMusic& Music();

// Renders all of the game's sound, the music and the effects, ahead of its first use: the loading
// screen calls it off the frame.
void PrepareSound();
