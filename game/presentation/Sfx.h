#pragma once
// The game's sound effects, synthesised once per process: short sounds played over the music, and
// the rocket packs' roar, which loops while a pack pushes.
//
//     sfx::Play(sfx::Effect::Glider);
#include "platform/audio/Audio.h"

namespace sfx {

enum class Effect {
    Coin,      // a coin picked up: a bright two-note blip
    Spaceman,  // the spaceman found: a rising chime
    Bounce,    // a bounce on a platform: a springy boing
    Purchase,  // a level bought in the shop: a till's ka-ching
    Click,     // any button pressed: a soft tick
    Glider,    // the glider opening: a whoosh of cloth
    EBoost,    // the e-boost firing: a rising rocket zap
    Thrust,    // the rocket packs while they push (loops, one second)
    Count
};

// The clip of an effect, rendered on first use (any thread may ask) and kept for the process.
const eng::AudioClip& Clip(Effect effect);

// How loud an effect plays, 0..1 of the effects volume. The scene sets them from its tuning.
void SetLevel(Effect effect, float level);
float Level(Effect effect);

// Plays an effect once at its level.
void Play(Effect effect);

}  // namespace sfx
