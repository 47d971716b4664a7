#pragma once
// Writes a run's recording (see Recording.h) as the run goes: the front ends tell it each event
// after it took effect and each frame after it ran. Records gather in a block that goes to the file
// in one write every `framesPerBlock` frames, at a pause (the app may be killed in the background)
// and at the end. A write that fails ends the recording with one log line; the game plays on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/replay/Recording.h"

namespace eng::replay {

class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder() { Close(); }

    // Creates `path` and writes the header. False with `error` when the file cannot be made.
    bool Open(const std::string& path, const Header& header, int framesPerBlock, std::string& error);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    std::uint64_t Frames() const { return frames_; }

    // Between frames, after each took effect.
    void Resize(int w, int h);  // recorded only when the size changes
    void Focus(bool focused) { Flag(Tag::Focus, focused); }
    void AppPaused(bool paused);
    void Background(bool entered);
    void SceneSwitch() { Plain(Tag::SceneSwitch); }
    void Fullscreen(bool on) { Flag(Tag::Fullscreen, on); }
    void Click(std::string_view name);
    void Slider(std::string_view name, float value);
    void Command(const std::vector<std::string>& words);
    // Values read from outside, when they are read.
    void Clock(std::int64_t unixSeconds);
    void SignIn(const SignInState& state);
    void Outside(std::string_view kind, std::string_view bytes);
    // A note for later runs, in a block of its own: where that block starts (for ReadSideNote), or
    // nothing when it could not be written.
    std::optional<std::uint64_t> Side(std::string_view kind, std::string_view bytes);

    // After each frame ran.
    void Frame(double dt, int steps, const InputState& input);

    // Writes what has gathered (the file then holds the run so far).
    void Flush();
    // Writes the end record and closes the file.
    void Close();

private:
    void Begin(Tag tag);
    void Plain(Tag tag) { Begin(tag); }
    void Flag(Tag tag, bool on);
    void EndRepeat();
    bool WriteAll(std::string_view bytes);

    int fd_ = -1;
    std::string path_;
    std::uint64_t offset_ = 0;  // bytes in the file so far
    ByteWriter block_;
    int framesPerBlock_ = 60;
    int framesInBlock_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t tickFrequency_ = 0;
    int screenW_ = 0, screenH_ = 0;
    bool haveFrame_ = false;
    double dt_ = 0;
    int steps_ = 0;
    InputState input_;
    std::uint64_t repeat_ = 0;
};

}  // namespace eng::replay
