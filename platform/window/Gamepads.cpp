/*
 * Turns SDL game controller events into calls on an InputCollector and keeps the opened
 * controllers in open_. Start brings up the SDL subsystem; after that Handle takes the events,
 * opening and closing pads as they come and go and translating buttons and stick moves through
 * ButtonOf and AxisOf. Button and axis calls carry no pad id, so several open pads act as one.
 */
#include "platform/window/Gamepads.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace eng {
namespace {

std::optional<PadButton> ButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;
    }
}

// SDL counts a stick's y downward; the game's axes go up, as its screen positions do.
std::optional<PadAxis> AxisOf(Uint8 a, bool& flip) {
    // Set before the switch, so the caller gets a definite value even for an axis that maps to
    // nothing.
    flip = a == SDL_CONTROLLER_AXIS_LEFTY || a == SDL_CONTROLLER_AXIS_RIGHTY;
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        default: return std::nullopt;  // the triggers play no part
    }
}

}  // namespace

Gamepads::~Gamepads() {
    // Controllers are closed while the subsystem that owns them is still up.
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Write(std::string("gamepad: cannot start the game controller layer (") + SDL_GetError() +
                   "); playing without pads");
        return false;
    }
    // Set only on success, so the destructor quits the subsystem only if this object started it.
    started_ = true;
    return true;
}

void Gamepads::Open(int deviceIndex, InputCollector& input) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Write(std::string("gamepad: cannot open a pad (") + SDL_GetError() + ")");
        return;
    }
    // A pad already open (SDL tells of the pads present at start once more) is not opened twice.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* o : open_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
            // SDL counts opens of the same device, so this close gives back just the extra one and
            // the pad in open_ stays usable.
            SDL_GameControllerClose(c);
            return;
        }
    }
    open_.push_back(c);
    // SDL may have no name for a pad, and appending a null pointer to a string is undefined.
    const char* name = SDL_GameControllerName(c);
    Log::Write(std::string("gamepad: ") + (name ? name : "a pad") + " plugged in");
    input.PadConnected(true);
}

void Gamepads::Close(SDL_JoystickID id, InputCollector& input) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    // A pad that was never kept in open_ leaves the input untouched.
    if (it == open_.end()) return;
    SDL_GameControllerClose(*it);
    open_.erase(it);
    Log::Write("gamepad: a pad was unplugged");
    // What it held will never be let go: let go of it now (a second pad presses again).
    input.ReleasePad();
    // With two pads open and one pulled out, this still reports true; only the last one gone
    // reports false.
    input.PadConnected(!open_.empty());
}

bool Gamepads::Handle(const SDL_Event& ev, InputCollector& input) {
    switch (ev.type) {
        // The same field means two things: a device index when a pad is added, an instance id when
        // it is removed.
        case SDL_CONTROLLERDEVICEADDED: Open(ev.cdevice.which, input); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Close(ev.cdevice.which, input); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = ButtonOf(ev.cbutton.button)) {
                if (ev.type == SDL_CONTROLLERBUTTONDOWN)
                    input.PadButtonDown(*b);
                else
                    input.PadButtonUp(*b);
            }
            // An unmapped button also counts as handled, though nothing is passed on.
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            bool flip = false;
            if (auto a = AxisOf(ev.caxis.axis, flip)) {
                // -32768..32767 onto -1..1 (the low end is clamped).
                const float v = static_cast<float>(ev.caxis.value) / 32767.0f;
                // A left stick pushed halfway up reads about -16384, which gives -0.5 and,
                // flipped, 0.5.
                input.PadAxisMove(*a, flip ? -v : v);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace eng
