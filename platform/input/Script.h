#pragma once
// Scripted input for headless runs and tests: one command per line, '#' starts a comment.
//
//   wait N                       run N frames
//   pointer-down P | pointer-move P | pointer-up P
//   touch-begin ID P | touch-move ID P | touch-hold ID | touch-end ID P
//   key-down NAME | key-up NAME  a keyboard key: left, right, up, down, space, return, escape, p, f11
//   pad-button NAME down|up      a gamepad button: a, b, x, y, back, start, left-shoulder,
//                                right-shoulder, dpad-up, dpad-down, dpad-left, dpad-right
//   pad-axis NAME VALUE          a stick's axis, -1..1 (x right, y up): left-x, left-y, right-x, right-y
//   set-slider NAME VALUE        the player drags the slider NAME to VALUE (in its own range)
//   focus-lost | focus-gained    another window takes the keyboard focus, and gives it back
//   click NAME                   a click on the UI button whose scene object is NAME
//   pause | resume               the app goes to the background and comes back
//   screenshot PATH | dump PATH  the state after the last frame that ran
//   resize W H                   the screen becomes W x H pixels, as when the window is resized
//   quit                         exit as when the player closes the window
//
// P is "X Y" in screen pixels (origin bottom left, y up) or "w:X Y" in world units, converted by the
// main camera in the frame the command takes effect. Input commands take effect in the next frame
// that runs. The whole script is checked before anything runs, and kept in a compact form (about
// two to three times the size of its text) so that a long script costs little memory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"

namespace eng {

class Camera;
class SceneDirector;
namespace replay {
class Recorder;
}

// A script file larger than this is refused: a day of play takes a few hundred bytes, so even a
// thousand-day soak stays far below it, and holding it costs at most a few times as much memory.
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
// Positions and velocities a script may give, in pixels or world units either way: the whole sky
// is about 10,000 units high, and anything past this is a typing error that the physics engine and
// single-precision floats cannot hold.
inline constexpr double kMaxScriptCoordinate = 1e6;
// Words on one line; the longest command takes five.
inline constexpr std::size_t kMaxScriptWords = 64;

// Reads a script file (or a pipe) whole; false with `error` set if it is missing, a folder, or
// larger than `maxBytes`.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error,
                    std::uintmax_t maxBytes = kMaxScriptBytes);

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
};

class ScriptRunner {
public:
    ScriptRunner(Scene& scene, InputCollector& input);
    // Runs whichever scene the director has running, and lets it change scenes between frames.
    ScriptRunner(SceneDirector& director, InputCollector& input);

    // A command of the host (the game). `check` returns an error message for bad arguments, or "";
    // `run` carries it out between frames. A command that changes the game is `recorded` (a replay
    // runs it again); one that only looks or writes elsewhere (the probes) is not.
    using Check = std::function<std::string(const std::vector<std::string>&)>;
    using Action = std::function<void(const std::vector<std::string>&)>;
    void AddCommand(const std::string& name, Check check, Action run, bool recorded = true);
    // A recorded command again (its name, then its arguments), for a replay: "" if it is one this
    // game runs with these arguments, else what is wrong; the run does nothing for a wrong one.
    std::string CheckRecordedCommand(const std::vector<std::string>& words) const;
    void RunRecordedCommand(const std::vector<std::string>& words);

    std::function<void(const std::string& path)> onDump;
    std::function<void(const std::string& path)> onScreenshot;
    std::function<void()> onQuit;          // before exiting on `quit`
    std::function<Camera*()> mainCamera;   // converts "w:" positions
    std::function<void()> afterFrame;      // e.g. timing in benchmarks
    replay::Recorder* recorder = nullptr;  // hears every event and frame of the run, when recorded

    // Parses and checks a whole script; false with `error` naming the line.
    bool Parse(const std::string& text, const std::string& sourceName, std::string& error);
    // Runs the parsed script; returns the exit code (0).
    int Run();
    bool QuitRequested() const { return quit_; }

    // Shared argument readers for host commands. Number takes finite decimals only.
    static std::optional<double> Number(const std::string& s);
    static std::optional<long long> WholeNumber(const std::string& s);
    // A position or velocity coordinate: a number within +-kMaxScriptCoordinate.
    static std::optional<double> Coordinate(const std::string& s);

private:
    struct Host {
        Check check;
        Action run;
        bool recorded = true;
    };
    std::string CheckLine(const ScriptLine& line) const;
    void Execute(const ScriptLine& line);
    Vec2 Position(const std::vector<std::string>& args, std::size_t at) const;
    void RunFrames(long long n);

    // One checked line: its number, its command (an index into commands_) and its arguments, which
    // are the NUL-terminated words starting at words_[argStart_[firstArg + i]].
    struct StoredLine {
        std::uint32_t number;
        std::uint32_t firstArg;
        std::uint16_t argCount;
        std::uint16_t command;
    };
    void Store(const ScriptLine& line);
    void Load(const StoredLine& stored, ScriptLine& line) const;

    Scene& CurrentScene() const;

    Scene* scene_ = nullptr;
    SceneDirector* director_ = nullptr;
    InputCollector& input_;
    std::vector<StoredLine> lines_;
    std::vector<std::uint32_t> argStart_;
    std::string words_;
    std::vector<std::string> commands_;
    std::vector<std::pair<std::string, Host>> host_;
    std::vector<std::string> pendingClicks_;
    std::vector<std::pair<std::string, float>> pendingSliders_;
    bool quit_ = false;
};

}  // namespace eng
