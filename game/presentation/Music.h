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

// Made on first use and kept for the process, one copy shared by every scene; each piece renders
// its samples when it first plays in a window (eng::Audio::Prepare). Any thread may ask.
const GameMusic& Music();

// Renders all of the game's sound, the music and the effects, now (the four pieces at once on
// their own threads): for the sound tool and the tests that listen to it.
void PrepareSound();
