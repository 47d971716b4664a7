#pragma once
// Gamepads in a window, through SDL's game controller layer: every pad is read with the button
// layout of an Xbox pad (SDL's own mapping database knows most pads, and SDL_GAMECONTROLLERCONFIG
// adds more). Pads may come and go while the game runs; all that are plugged in play as one.
#include <SDL.h>

#include <vector>

#include "platform/input/Input.h"

namespace eng {

class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // Starts SDL's game controller layer; false (with a log line) when it cannot, and the game
    // then plays without pads. The pads already plugged in arrive as events.
    bool Start();
    // True when the event was a pad's: it has become input.
    bool Handle(const SDL_Event& ev, InputCollector& input);

private:
    void Open(int deviceIndex, InputCollector& input);
    void Close(SDL_JoystickID id, InputCollector& input);
    std::vector<SDL_GameController*> open_;
    bool started_ = false;
};

}  // namespace eng
