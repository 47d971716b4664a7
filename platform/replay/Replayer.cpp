/*
 * Drives a game from a recording that has been read and checked whole. Loading fills the blocks,
 * walks the records once to validate them, then sets up a second reader for playback. Each
 * PlayFrame call applies the events that come before the next frame, queues the values read from
 * outside, and runs that one frame of the scene. The game takes the queued values back through the
 * Take methods, and the first mismatch found with the recorded run is noted as a divergence
 * without stopping playback.
 */
#include "platform/replay/Replayer.h"

#include <algorithm>

#include "platform/replay/RunEvents.h"
#include "platform/scene/SceneDirector.h"
#include "platform/services/GameServices.h"
#include "platform/window/Fullscreen.h"

namespace eng::replay {

namespace {
Replayer* g_playing = nullptr;
}  // namespace

Replayer* Replayer::Playing() { return g_playing; }
void Replayer::SetPlaying(Replayer* replayer) { g_playing = replayer; }

bool Replayer::Load(const std::string& path, const std::string& ownVersion, const CommandCheck& check,
                    std::string& error) {
    return ReadRecording(path, ownVersion, blocks_, error) && CheckRecords(path, check, error);
}

bool Replayer::LoadBytes(std::string_view data, const std::string& name, const std::string& ownVersion,
                         const CommandCheck& check, std::string& error) {
    return ParseRecording(data, name, ownVersion, blocks_, error) && CheckRecords(name, check, error);
}

bool Replayer::CheckRecords(const std::string& path, const CommandCheck& check, std::string& error) {
    // Every record is read once before anything runs, so that a damaged one refuses the whole file
    // rather than stop a replay halfway.
    RecordReader reader(blocks_.records, blocks_.header.tickFrequency);
    Record r;
    std::string why;
    framesInRecording_ = 0;
    while (reader.Next(r, why)) {
        if (r.tag == Tag::Frame) ++framesInRecording_;
        // The count is capped before it is added so that the sum cannot wrap: with 5 frames so
        // far, a count of 2^64 - 1 would bring the total to 4, while the capped one gives
        // 100,000,006 and is refused.
        if (r.tag == Tag::Repeat) framesInRecording_ += std::min<std::uint64_t>(r.count, kMaxFrames + 1);
        if (framesInRecording_ > kMaxFrames) why = "it claims more frames than any run plays";
        if (r.tag == Tag::SignIn) {
            SignInState state;
            if (!DecodeSignIn(r.bytes, state)) why = "it is damaged (a bad sign-in record)";
        }
        if (r.tag == Tag::Command && check) {
            const std::string wrong = check(r.words);
            if (!wrong.empty()) why = "it holds a command this game does not run (" + wrong + ")";
        }
        if (!why.empty()) break;
        if (r.tag == Tag::End) break;
    }
    if (!why.empty()) {
        error = "recording '" + path + "' cannot be replayed: " + why;
        return false;
    }
    // The reader above has used up its position and its running frame state, so playback starts
    // with a new one over the same bytes, which stay in blocks_.
    reader_.emplace(blocks_.records, blocks_.header.tickFrequency);
    return true;
}

Scene& Replayer::CurrentScene() { return director->Current(); }

// Keeps only the first divergence, since later ones may just follow from it. Zero means none, so
// one found before any frame has finished is put at frame 1.
void Replayer::Diverged(const std::string& what) {
    if (divergedAt_ != 0) return;
    divergedAt_ = played_ == 0 ? 1 : played_;
    divergence_ = what;
}

bool Replayer::PlayFrame() {
    if (!director || !reader_) return false;
    while (!over_) {
        // A repeat record is played one frame per call: a frame followed by a repeat of 3 gives
        // four frames over four calls, and no further record is read until the count is down to 0.
        if (repeatsLeft_ > 0) {
            --repeatsLeft_;
            RunFrame(frame_);
            return true;
        }
        Record r;
        std::string error;
        if (!reader_->Next(r, error)) {
            over_ = true;
            break;
        }
        switch (r.tag) {
            case Tag::End: over_ = true; break;
            case Tag::Frame:
                frame_ = std::move(r);
                RunFrame(frame_);
                return true;
            case Tag::Repeat:
                repeatsLeft_ = r.count;
                frame_.dt = r.dt;
                frame_.steps = r.steps;
                frame_.input = std::move(r.input);
                break;
            default: Apply(r); break;
        }
    }
    return false;
}

void Replayer::Apply(const Record& r) {
    switch (r.tag) {
        case Tag::Resize: director->SetScreenSize(r.w, r.h); break;
        case Tag::Focus: CurrentScene().SendAppFocus(r.on); break;
        case Tag::AppPaused: CurrentScene().SendAppPaused(r.on); break;
        case Tag::Background:
            if (r.on)
                EnterBackground(CurrentScene(), audioWasPaused_);
            else
                LeaveBackground(CurrentScene(), audioWasPaused_);
            break;
        case Tag::CloseScreens: GameServices::Client().CloseScreens(); break;
        case Tag::SceneSwitch:
            if (!director->TakeOverNow())
                Diverged("the recorded run changed scenes where this one had none to change to");
            break;
        case Tag::Click: ClickNamed(CurrentScene(), r.name); break;
        case Tag::Slider: SetSliderNamed(CurrentScene(), r.name, r.value); break;
        case Tag::Command:
            if (runCommand) runCommand(r.words);
            break;
        // Values read during a frame stand in the recording ahead of that frame's record, so they
        // are queued here and are waiting when RunFrame lets the game ask for them.
        case Tag::Clock: clocks_.push_back(r.clock); break;
        case Tag::SignIn: {
            SignInState state;
            if (DecodeSignIn(r.bytes, state)) signIns_.push_back(std::move(state));
            break;
        }
        case Tag::Fullscreen: Fullscreen::Set(r.on); break;
        case Tag::Outside: outside_.emplace_back(r.name, r.bytes); break;
        default: break;  // side notes are for later runs
    }
}

void Replayer::RunFrame(const Record& r) {
    // A scene that has finished loading takes over only where the recording says so (held).
    director->Update();
    Scene& scene = CurrentScene();
    scene.RunFrame(r.dt, r.input);
    lastDt_ = r.dt;
    // The first frame sets both extremes; compared with its initial 0, the shortest could never
    // rise above it.
    shortestDt_ = played_ == 0 ? r.dt : std::min(shortestDt_, r.dt);
    longestDt_ = played_ == 0 ? r.dt : std::max(longestDt_, r.dt);
    // Counted before the comparison below, so that the message and Diverged both number this frame
    // from 1.
    ++played_;
    if (scene.LastFrameSteps() != r.steps)
        Diverged("frame " + std::to_string(played_) + " ran " + std::to_string(scene.LastFrameSteps()) +
                 " physics steps where the recorded run ran " + std::to_string(r.steps));
}

std::optional<std::int64_t> Replayer::TakeClock() {
    if (clocks_.empty()) {
        Diverged("the game read the clock more often than the recorded run");
        return std::nullopt;
    }
    const std::int64_t v = clocks_.front();
    clocks_.pop_front();
    return v;
}

std::optional<SignInState> Replayer::TakeSignIn() {
    if (signIns_.empty()) {
        Diverged("the game signed in more often than the recorded run");
        return std::nullopt;
    }
    SignInState s = std::move(signIns_.front());
    signIns_.pop_front();
    return s;
}

std::optional<std::string> Replayer::TakeOutside(std::string_view kind) {
    // Takes the oldest value of this kind and leaves the others queued, so order holds within a
    // kind while different kinds may be asked for in any sequence.
    for (auto it = outside_.begin(); it != outside_.end(); ++it) {
        if (it->first != kind) continue;
        std::string bytes = std::move(it->second);
        outside_.erase(it);
        return bytes;
    }
    Diverged("the game read '" + std::string(kind) + "' where the recorded run did not");
    return std::nullopt;
}

}  // namespace eng::replay
