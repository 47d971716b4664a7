/*
 * Drives a scene from a text script of input commands. Parse splits the text into words, has
 * CheckLine pass each line and packs it with Store; Run unpacks the lines one by one with Load and
 * hands them to Execute. Pointer, touch, key and pad commands feed the InputCollector, while
 * clicks and slider moves wait in pending lists; both reach the scene when a wait makes RunFrames
 * run a frame. Execute reads arguments without testing them, so it may only see lines that
 * CheckLine passed. Host commands must be added before Parse, or their lines are refused as
 * unknown.
 */
#include "platform/input/Script.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/render/Camera.h"
#include "platform/replay/Recorder.h"
#include "platform/replay/RunEvents.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/UI.h"

namespace eng {

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    // With an error_code, the filesystem calls below report failure through it instead of
    // throwing.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot read script '" + path + "': no such file";
        return false;
    }
    if (fs::is_directory(status)) {
        error = "script '" + path + "' is a folder, not a file";
        return false;
    }
    // `size` is "more than the limit" when a pipe was cut off there.
    auto tooLarge = [&](const std::string& size) {
        error = "script '" + path + "' is " + size + " bytes; scripts are limited to " + std::to_string(maxBytes) +
                " bytes";
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        // A pipe (a script made on the fly by the shell): read it up to the limit.
        text.clear();
        char chunk[1 << 16];
        // The last read of a pipe usually comes up short and fails, yet has still delivered bytes;
        // gcount keeps the loop going for that tail. The size is tested after each chunk, so the
        // text passes the limit by at most one chunk of 65536 bytes before the read is given up.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(in.gcount()));
            if (text.size() > maxBytes) return tooLarge("more than " + std::to_string(maxBytes));
        }
        return true;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read script '" + path + "': " + ec.message();
        return false;
    }
    if (size > maxBytes) return tooLarge(std::to_string(size));
    text.assign(static_cast<std::size_t>(size), '\0');
    // Reading exactly the measured size means a file that shrank in the meantime fails here, and
    // one that grew is cut at that size.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    return true;
}

// Each constructor sets one of scene_ and director_ and leaves the other null, which is how the
// rest of the class tells the two modes apart. Nothing is owned: the scene or director and the
// collector must outlive the runner.
ScriptRunner::ScriptRunner(Scene& scene, InputCollector& input) : scene_(&scene), input_(input) {}
ScriptRunner::ScriptRunner(SceneDirector& director, InputCollector& input) : director_(&director), input_(input) {}

// Asked anew at each use, since with a director the running scene can change from one frame to the
// next.
Scene& ScriptRunner::CurrentScene() const { return director_ ? director_->Current() : *scene_; }

// An empty `check` accepts any arguments, and an empty `run` makes the command do nothing. The
// name must differ from the built-in ones, because CheckLine and Execute try those first.
void ScriptRunner::AddCommand(const std::string& name, Check check, Action run, bool recorded) {
    host_.push_back({name, Host{std::move(check), std::move(run), recorded}});
}

std::optional<double> ScriptRunner::Number(const std::string& s) {
    // Positions, velocities and counts must be real numbers: the store's words for infinity and NaN
    // are not numbers a script can mean here.
    std::optional<double> v = fmt::ParseDouble(s);
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<long long> ScriptRunner::WholeNumber(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end test turns down "12x", and
    // an empty string or a value too big for long long gives an error code. "-5" passes; callers
    // that need a range test it themselves.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ScriptRunner::Coordinate(const std::string& s) {
    auto v = Number(s);
    // The limit itself is allowed: 1000000 passes and 1000001 does not.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > kMaxScriptCoordinate) return std::nullopt;
    return v;
}

namespace {
// Number of tokens a position takes at `at`, or 0 if there is no valid position there.
bool ValidPosition(const std::vector<std::string>& a, std::size_t at) {
    // Extra words after the position are let through here; the `position` check in CheckLine
    // demands the exact count.
    if (a.size() < at + 2) return false;
    std::string x = a[at];
    // Only the x word carries the prefix, and it covers both numbers: "w:3 5" is the world point
    // (3, 5).
    if (x.rfind("w:", 0) == 0) x = x.substr(2);
    return ScriptRunner::Coordinate(x) && ScriptRunner::Coordinate(a[at + 1]);
}
}  // namespace

// Returns "" for a good line, else the message for Parse to report. Every optional that Execute
// and Position dereference is tested here first, so a new command with parsed arguments needs its
// check here as well as its branch in Execute.
std::string ScriptRunner::CheckLine(const ScriptLine& l) const {
    const auto& a = l.args;
    auto count = [&](std::size_t n) -> std::string {
        return a.size() == n ? "" : "'" + l.command + "' takes " + std::to_string(n) + " argument(s)";
    };
    auto position = [&](std::size_t at) -> std::string {
        if (a.size() != at + 2 || !ValidPosition(a, at))
            return "'" + l.command + "' needs a position: X Y or w:X Y, each within +-1000000";
        return "";
    };
    auto touchId = [&]() -> std::string {
        const std::optional<long long> id = a.empty() ? std::nullopt : WholeNumber(a[0]);
        // Execute narrows the id to int, so a value outside that range is refused rather than
        // changed into another finger's id.
        if (!id || *id < INT_MIN || *id > INT_MAX) return "'" + l.command + "' needs a touch id (a whole number)";
        return "";
    };
    const std::string& c = l.command;
    if (c == "wait") {
        if (a.size() != 1) return count(1);
        auto n = WholeNumber(a[0]);
        // "wait 0" is valid and runs no frame, so pending input stays pending.
        if (!n || *n < 0) return "'wait' needs a whole number of frames, 0 or more";
        return "";
    }
    if (c == "pointer-down" || c == "pointer-move" || c == "pointer-up") return position(0);
    if (c == "touch-begin" || c == "touch-move" || c == "touch-end") {
        // The id is looked at first, so a line with both a bad id and a bad position reports the
        // id.
        if (auto e = touchId(); !e.empty()) return e;
        return position(1);
    }
    if (c == "touch-hold") {
        if (a.size() != 1) return count(1);
        return touchId();
    }
    if (c == "key-down" || c == "key-up") {
        if (a.size() != 1) return count(1);
        if (!KeyFromName(a[0]))
            return "'" + c + "' needs a key: left, right, up, down, space, return, escape, p or f11";
        return "";
    }
    if (c == "pad-button") {
        if (a.size() != 2 || !PadButtonFromName(a[0]) || (a[1] != "down" && a[1] != "up"))
            return "'pad-button' needs a button (a, b, x, y, back, start, left-shoulder, right-shoulder, dpad-up, "
                   "dpad-down, dpad-left or dpad-right) and down or up";
        return "";
    }
    if (c == "pad-axis") {
        const std::optional<double> v = a.size() == 2 ? Number(a[1]) : std::nullopt;
        if (a.size() != 2 || !PadAxisFromName(a[0]) || !v || *v < -1 || *v > 1)
            return "'pad-axis' needs an axis (left-x, left-y, right-x or right-y) and a value from -1 to 1";
        return "";
    }
    // The names are not looked up here: what a click or path refers to is only met when the line
    // runs.
    if (c == "click" || c == "screenshot" || c == "dump") return count(1);
    if (c == "pause" || c == "resume" || c == "quit" || c == "focus-lost" || c == "focus-gained") return count(0);
    if (c == "set-slider") {
        if (a.size() != 2 || !Number(a[1])) return "'set-slider' takes a slider name and a number";
        return "";
    }
    if (c == "resize") {
        if (a.size() != 2) return count(2);
        for (const std::string& v : a) {
            auto n = WholeNumber(v);
            if (!n || *n < 64 || *n > 8192) return "'resize' needs a width and a height in pixels, each 64-8192";
        }
        return "";
    }
    // Built-in names have all returned by now, so what is left is a host command or a mistake.
    for (auto& [name, host] : host_)
        if (name == c) return host.check ? host.check(a) : "";
    return "unknown command '" + c + "'";
}

namespace {
// '\r' counts as space, so lines ending in "\r\n" parse like those ending in "\n". '\n' is missing
// because Parse has already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

// Starts from nothing each time and stops at the first bad line, dropping the lines stored before
// it, so a failed Parse leaves Run nothing to do.
bool ScriptRunner::Parse(const std::string& text, const std::string& sourceName, std::string& error) {
    lines_.clear();
    argStart_.clear();
    words_.clear();
    commands_.clear();
    std::string_view rest(text);
    // Editors on some systems start a file with a byte-order mark; it is not part of the first word.
    if (rest.substr(0, 3) == "\xef\xbb\xbf") rest.remove_prefix(3);
    ScriptLine line;  // reused, so that its strings keep their buffers from line to line
    std::uint32_t number = 0;
    auto fail = [&](const std::string& message) {
        // The message gets its "source:line: " prefix here, and goes through Printable because it
        // can quote raw bytes from the script.
        error = utf8::Printable(sourceName + ":" + std::to_string(number) + ": " + message);
        lines_.clear();
        argStart_.clear();
        words_.clear();
        return false;
    };
    while (!rest.empty()) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        const std::size_t end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        // The last line may lack its newline: find then gives npos, substr takes all that is left
        // and the rest becomes empty, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // A '#' starts a comment even inside a word: "click a#b" clicks "a".
        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);

        std::size_t words = 0;
        line.number = static_cast<int>(number);
        for (std::size_t i = 0; i < raw.size();) {
            while (i < raw.size() && IsSpace(raw[i])) ++i;
            if (i == raw.size()) break;
            std::size_t j = i;
            while (j < raw.size() && !IsSpace(raw[j])) ++j;
            // Tested before the word is stored, so a line has at most 63 arguments, which fits the
            // 16-bit argCount of StoredLine.
            if (words == kMaxScriptWords) return fail("more than " + std::to_string(kMaxScriptWords) + " words");
            if (words == 0) {
                line.command.assign(raw.substr(i, j - i));
            } else {
                // The first word is the command, so word number `words` lands in args[words - 1].
                // "touch-begin 3 10 20" leaves the command and the arguments 3, 10 and 20.
                if (line.args.size() < words) line.args.emplace_back();
                line.args[words - 1].assign(raw.substr(i, j - i));
            }
            ++words;
            i = j;
        }
        if (words == 0) continue;
        // Drops arguments left over from a longer line before; without it CheckLine would count
        // them as this line's.
        line.args.resize(words - 1);
        if (std::string e = CheckLine(line); !e.empty()) return fail(e);
        Store(line);
    }
    lines_.shrink_to_fit();
    argStart_.shrink_to_fit();
    words_.shrink_to_fit();
    return true;
}

// Packs a line into the shared arrays. For the first line "touch-begin 3 10 20", words_ becomes
// "3", "10" and "20", each closed by a NUL, argStart_ gets 0, 2 and 5, and the line keeps firstArg
// 0 and argCount 3.
void ScriptRunner::Store(const ScriptLine& line) {
    // Each distinct command name is kept once. A linear search will do, since only names that
    // passed CheckLine get here and the list stays short.
    std::uint16_t command = 0;
    while (command < commands_.size() && commands_[command] != line.command) ++command;
    if (command == commands_.size()) commands_.push_back(line.command);
    // firstArg is the size of argStart_ before this line's words go in, so the line must be pushed
    // ahead of the loop below.
    lines_.push_back({static_cast<std::uint32_t>(line.number), static_cast<std::uint32_t>(argStart_.size()),
                      static_cast<std::uint16_t>(line.args.size()), command});
    for (const std::string& word : line.args) {
        argStart_.push_back(static_cast<std::uint32_t>(words_.size()));
        words_ += word;
        words_ += '\0';
    }
}

// The reverse of Store. It overwrites the caller's line, whose strings can reuse their buffers;
// each argument ends at the NUL that Store put after it.
void ScriptRunner::Load(const StoredLine& stored, ScriptLine& line) const {
    line.number = static_cast<int>(stored.number);
    line.command = commands_[stored.command];
    line.args.resize(stored.argCount);
    for (std::size_t i = 0; i < stored.argCount; ++i)
        line.args[i].assign(words_.c_str() + argStart_[stored.firstArg + i]);
}

// Needs arguments that CheckLine passed, as both coordinates are dereferenced unchecked. Without a
// main camera, a world position is used as if it were pixels.
Vec2 ScriptRunner::Position(const std::vector<std::string>& a, std::size_t at) const {
    std::string xs = a[at];
    bool world = xs.rfind("w:", 0) == 0;
    if (world) xs = xs.substr(2);
    Vec2 p{static_cast<float>(*Coordinate(xs)), static_cast<float>(*Coordinate(a[at + 1]))};
    if (!world) return p;
    Camera* cam = mainCamera ? mainCamera() : nullptr;
    return cam ? cam->WorldToScreen(p) : p;
}

// Runs up to n frames, ending early once quit_ is set. The order inside a frame matters: scene
// switch, input snapshot, clicks, sliders, then the frame itself, with the recorder told of each
// in that same order.
void ScriptRunner::RunFrames(long long n) {
    for (long long i = 0; i < n && !quit_; ++i) {
        // The switch comes before CurrentScene is asked, so this frame's clicks, sliders and input
        // all go to the new scene.
        if (director_ && director_->Update() && recorder) recorder->SceneSwitch();
        Scene& scene = CurrentScene();
        InputState state = input_.NextFrame();
        for (const std::string& name : pendingClicks_) {
            ClickNamed(scene, name);
            if (recorder) recorder->Click(name);
        }
        // Cleared after the first frame, so a click followed by "wait 10" happens once, not ten
        // times.
        pendingClicks_.clear();
        for (const auto& [name, value] : pendingSliders_) {
            SetSliderNamed(scene, name, value);
            if (recorder) recorder->Slider(name, value);
        }
        pendingSliders_.clear();
        scene.RunFrame(Scene::kFixedStep, state);
        // Recorded after the frame has run, because LastFrameSteps is only about this frame from
        // then on.
        if (recorder) recorder->Frame(Scene::kFixedStep, scene.LastFrameSteps(), state);
        if (afterFrame) afterFrame();
    }
}

void ScriptRunner::Execute(const ScriptLine& l) {
    const std::string& c = l.command;
    const auto& a = l.args;
    if (c == "wait") {
        RunFrames(*WholeNumber(a[0]));
    } else if (c == "pointer-down") {
        input_.PointerDown(Position(a, 0));
    } else if (c == "pointer-move") {
        input_.PointerMove(Position(a, 0));
    } else if (c == "pointer-up") {
        input_.PointerUp(Position(a, 0));
    } else if (c == "touch-begin") {
        input_.TouchBegin(static_cast<int>(*WholeNumber(a[0])), Position(a, 1));
    } else if (c == "touch-move") {
        input_.TouchMove(static_cast<int>(*WholeNumber(a[0])), Position(a, 1));
    } else if (c == "touch-hold") {
        input_.TouchHold(static_cast<int>(*WholeNumber(a[0])));
    } else if (c == "touch-end") {
        input_.TouchEnd(static_cast<int>(*WholeNumber(a[0])), Position(a, 1));
    } else if (c == "key-down") {
        input_.KeyDown(*KeyFromName(a[0]));
    } else if (c == "key-up") {
        input_.KeyUp(*KeyFromName(a[0]));
    } else if (c == "pad-button") {
        if (a[1] == "down")
            input_.PadButtonDown(*PadButtonFromName(a[0]));
        else
            input_.PadButtonUp(*PadButtonFromName(a[0]));
    } else if (c == "pad-axis") {
        input_.PadAxisMove(*PadAxisFromName(a[0]), static_cast<float>(*Number(a[1])));
    } else if (c == "click") {
        // Held back until the next frame that runs. Clicks go before sliders there, whichever came
        // first in the script.
        pendingClicks_.push_back(a[0]);
    } else if (c == "set-slider") {
        pendingSliders_.emplace_back(a[0], static_cast<float>(*Number(a[1])));
    } else if (c == "focus-lost" || c == "focus-gained") {
        // Focus, pause and resize act on the current scene at once, without waiting for a frame.
        CurrentScene().SendAppFocus(c == "focus-gained");
        if (recorder) recorder->Focus(c == "focus-gained");
    } else if (c == "pause" || c == "resume") {
        CurrentScene().SendAppPaused(c == "pause");
        if (recorder) recorder->AppPaused(c == "pause");
    } else if (c == "resize") {
        int w = static_cast<int>(*WholeNumber(a[0])), h = static_cast<int>(*WholeNumber(a[1]));
        if (director_) director_->SetScreenSize(w, h);
        CurrentScene().SetScreenSize(w, h);
        if (recorder) recorder->Resize(w, h);
    } else if (c == "screenshot") {
        if (onScreenshot) onScreenshot(a[0]);
    } else if (c == "dump") {
        if (onDump) onDump(a[0]);
    } else if (c == "quit") {
        if (onQuit) onQuit();
        // Stops Run before the next line and RunFrames before its next frame. Nothing here resets
        // it, so a later Run does nothing.
        quit_ = true;
    } else {
        for (auto& [name, host] : host_) {
            if (name != c || !host.run) continue;
            host.run(a);
            if (recorder && host.recorded) {
                // The name first and then the arguments, the form CheckRecordedCommand and
                // RunRecordedCommand take.
                std::vector<std::string> words{c};
                words.insert(words.end(), a.begin(), a.end());
                recorder->Command(words);
            }
        }
    }
}

std::string ScriptRunner::CheckRecordedCommand(const std::vector<std::string>& words) const {
    if (words.empty()) return "an empty command";
    for (auto& [name, host] : host_) {
        // A host command that is not recorded is passed over, and so gets the same answer as an
        // unknown name.
        if (name != words[0] || !host.recorded) continue;
        const std::vector<std::string> args(words.begin() + 1, words.end());
        return host.check ? host.check(args) : "";
    }
    return "no game command '" + words[0] + "'";
}

void ScriptRunner::RunRecordedCommand(const std::vector<std::string>& words) {
    // Checked again here, so `run` is not called with arguments its own check refuses, even if the
    // caller skipped the check.
    if (!CheckRecordedCommand(words).empty()) return;
    for (auto& [name, host] : host_)
        if (name == words[0] && host.recorded && host.run) host.run({words.begin() + 1, words.end()});
}

int ScriptRunner::Run() {
    ScriptLine line;
    for (const StoredLine& stored : lines_) {
        if (quit_) break;
        Load(stored, line);
        Execute(line);
    }
    return 0;
}

}  // namespace eng
