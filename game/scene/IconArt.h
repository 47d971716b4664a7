#pragma once
// The game's icon: Tobin with his rocket lit, on his way to Mars, on a round patch of night sky.
// Drawn by the game's own renderer from the same shapes as the mouse in play, at any size.
#include "platform/render/Offscreen.h"

// A square icon `size` pixels wide; outside the round patch it is clear.
eng::RgbaImage DrawGameIcon(int size);
