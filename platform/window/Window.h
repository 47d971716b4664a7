#pragma once
// The desktop front end: a window, its events turned into the scene's input, one scene frame and one
// drawn frame per screen refresh, until the window is closed.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/input/Input.h"
#include "platform/render/Offscreen.h"
#include "platform/scene/Scene.h"

namespace eng {

class SceneDirector;
namespace replay {
class Recorder;
class Replayer;
}  // namespace replay

struct WindowOptions {
    int width = 640, height = 1136;  // the window's size in screen points
    std::string title = "Tobin to Mars";
    // The name the desktop knows the game by (its .desktop file's): the window's class on X11 and its
    // app id on Wayland, so that the window is grouped with its launcher. Empty: SDL's default.
    std::string appId;
    RgbaImage icon;     // the window's icon (none if empty)
    bool vsync = true;  // off: frames are paced to the scene's target frame rate
    int maxFrames = 0;  // stop after this many frames (0: run until closed); smoke runs
    // Hears every event that changes the game and every frame (the run's recording), if set.
    replay::Recorder* recorder = nullptr;
    // Plays a recording instead of the player's input, at the recorded pace; the window only shows
    // it, and closing it or Escape ends the replay. The run ends with the recording.
    replay::Replayer* replay = nullptr;
};

// Ticks a second of the clock the window times its frames with (a recording keeps frame times in
// its ticks).
std::uint64_t FrameClockFrequency();

// Runs the director's scene (whichever is running) in a window until it is closed. `beforeFrame`, if given, is called
// before every frame with the input collector (a script may add input to it); returning false ends the run as closing
// the window does. Returns 0 after a normal end, non-zero when there is no display.
int RunWindow(SceneDirector& director, const WindowOptions& options = {},
              const std::function<bool(InputCollector&)>& beforeFrame = {});
// The same for one scene that the caller owns.
int RunWindow(Scene& scene, const WindowOptions& options = {},
              const std::function<bool(InputCollector&)>& beforeFrame = {});

}  // namespace eng
