#pragma once
// Plays a recording back into a running game: each frame gets the recorded time step and input,
// and the events between frames happen again in their order. The game itself runs every frame
// anew, so the same flights, payouts and purchases follow, in a window or headless.
//
// The whole file is read and checked before the first frame: a damaged, truncated or foreign one
// is refused with a message and nothing runs. Nothing in it is taken as a path or run as a command
// outside the game's own recorded commands.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replay/Recording.h"

namespace eng {
class SceneDirector;
class Scene;
}  // namespace eng

namespace eng::replay {

class Replayer {
public:
    // Says whether a recorded command is one this game runs ("" if so, else what is wrong).
    using CommandCheck = std::function<std::string(const std::vector<std::string>&)>;

    // Reads and checks `path`; false with `error` saying why it cannot be replayed.
    bool Load(const std::string& path, const std::string& ownVersion, const CommandCheck& check, std::string& error);
    // The same for a recording's bytes, named `name` in the messages.
    bool LoadBytes(std::string_view data, const std::string& name, const std::string& ownVersion,
                   const CommandCheck& check, std::string& error);
    const Header& GetHeader() const { return blocks_.header; }
    // The recording has no end: the run was cut off (killed, or the game crashed) after its last
    // whole block. It plays up to there.
    bool CutOff() const { return blocks_.cutOff; }
    std::uint64_t FramesInRecording() const { return framesInRecording_; }

    // The game it plays into, and the runner of its recorded commands.
    SceneDirector* director = nullptr;
    std::function<void(const std::vector<std::string>&)> runCommand;

    // Plays the events up to the next frame, and that frame; false once the recording is over.
    bool PlayFrame();
    double LastDt() const { return lastDt_; }
    // The shortest and longest time step played so far (seconds).
    double ShortestDt() const { return shortestDt_; }
    double LongestDt() const { return longestDt_; }
    std::uint64_t FramesPlayed() const { return played_; }
    // The first frame that ran another number of physics steps than the recorded one (0: none so
    // far); from there on the replay shows something else than the run did.
    std::uint64_t FirstDivergence() const { return divergedAt_; }
    std::string DivergenceNote() const { return divergence_; }

    // Values read from outside during the run, handed out again in the same order. Nothing when the
    // replayed game reads more than the run did (it has gone its own way).
    std::optional<std::int64_t> TakeClock();
    std::optional<SignInState> TakeSignIn();
    std::optional<std::string> TakeOutside(std::string_view kind);

    // The replay running now, if any: the game asks it for outside values instead of reading them.
    static Replayer* Playing();
    static void SetPlaying(Replayer* replayer);

private:
    bool CheckRecords(const std::string& path, const CommandCheck& check, std::string& error);
    void Apply(const Record& r);
    void RunFrame(const Record& r);
    void Diverged(const std::string& what);
    Scene& CurrentScene();

    Blocks blocks_;
    std::optional<RecordReader> reader_;
    std::uint64_t framesInRecording_ = 0;
    Record frame_;  // the last frame record, for repeats
    std::uint64_t repeatsLeft_ = 0;
    bool over_ = false;
    double lastDt_ = 0, shortestDt_ = 0, longestDt_ = 0;
    std::uint64_t played_ = 0;
    std::uint64_t divergedAt_ = 0;
    std::string divergence_;
    bool audioWasPaused_ = false;
    std::deque<std::int64_t> clocks_;
    std::deque<SignInState> signIns_;
    std::deque<std::pair<std::string, std::string>> outside_;
};

}  // namespace eng::replay
