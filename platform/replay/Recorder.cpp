/*
 * Turns the events and frames of a run into compact records, gathered in block_ and written as
 * checksummed blocks. Open has to come first; while no file is open the recording calls do
 * nothing. Frames are stored as differences from the frame before, and a run of equal frames is
 * just counted until another record or a flush writes the count. A failed write closes the file,
 * which turns the later calls into no-ops.
 */
#include "platform/replay/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace eng::replay {

namespace {
// These values and those of DtForm have to match the ones in Recording.cpp, which reads the frames
// back.
constexpr unsigned kSameDt = 1, kSameInput = 2, kStepsShift = 2, kStepsEscape = 63;
enum class DtForm : std::uint8_t { FixedStep = 0, Ticks = 1, Bits = 2 };
// A block this large goes out before its frames are counted full (a long burst of touches).
constexpr std::size_t kFullBlockBytes = 256 * 1024;

// Compares bits because a replay needs the exact value: 0.0 and -0.0 differ here, and a NaN equals
// itself.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool Recorder::Open(const std::string& path, const Header& header, int framesPerBlock, std::string& error) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write recording '" + path + "': " + std::strerror(errno);
        return false;
    }
    fd_ = fd;
    path_ = path;
    offset_ = 0;
    framesPerBlock_ = framesPerBlock > 0 ? framesPerBlock : 1;
    tickFrequency_ = header.tickFrequency;
    // The size in the header is the one that the first Resize is compared with.
    screenW_ = header.screenW;
    screenH_ = header.screenH;
    std::string start(kMagic);
    start += Block(EncodeHeader(header));
    if (!WriteAll(start)) {
        error = "cannot write recording '" + path + "'";
        return false;
    }
    return true;
}

// Writes all bytes or ends the recording. A partial write continues from where it stopped, and
// offset_ moves on only after the last byte, so it stays the start of the next block.
bool Recorder::WriteAll(std::string_view bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Write("recording: cannot write '" + path_ + "' (" + std::strerror(errno) +
                       "); the rest of this run is not recorded");
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    offset_ += bytes.size();
    return true;
}

// Has to run before any other record is added, or the repeated frames would replay after it. A
// frame, five equal ones and a click become Frame, Repeat 5, Click.
void Recorder::EndRepeat() {
    if (repeat_ == 0) return;
    block_.U8(static_cast<std::uint8_t>(Tag::Repeat));
    block_.Varint(repeat_);
    repeat_ = 0;
}

void Recorder::Begin(Tag tag) {
    if (fd_ < 0) return;
    EndRepeat();
    block_.U8(static_cast<std::uint8_t>(tag));
}

void Recorder::Flag(Tag tag, bool on) {
    if (fd_ < 0) return;
    Begin(tag);
    block_.U8(on ? 1 : 0);
}

void Recorder::Resize(int w, int h) {
    if (fd_ < 0 || (w == screenW_ && h == screenH_)) return;
    screenW_ = w;
    screenH_ = h;
    Begin(Tag::Resize);
    block_.Varint(static_cast<std::uint64_t>(std::max(w, 0)));
    block_.Varint(static_cast<std::uint64_t>(std::max(h, 0)));
}

void Recorder::AppPaused(bool paused) {
    Flag(Tag::AppPaused, paused);
    // A phone's app may be killed in the background without another word.
    if (paused) Flush();
}

void Recorder::Background(bool entered) {
    Flag(Tag::Background, entered);
    if (entered) Flush();
}

void Recorder::Click(std::string_view name) {
    if (fd_ < 0) return;
    Begin(Tag::Click);
    block_.Text(name.substr(0, kMaxNameBytes));
}

void Recorder::Slider(std::string_view name, float value) {
    if (fd_ < 0) return;
    Begin(Tag::Slider);
    block_.Text(name.substr(0, kMaxNameBytes));
    block_.F32(value);
}

void Recorder::Command(const std::vector<std::string>& words) {
    // The reader refuses a command with no words or too many, so such a one is left out whole.
    if (fd_ < 0 || words.empty() || words.size() > kMaxCommandWords) return;
    Begin(Tag::Command);
    block_.Varint(words.size());
    for (const std::string& w : words) block_.Text(std::string_view(w).substr(0, kMaxWordBytes));
}

void Recorder::Clock(std::int64_t unixSeconds) {
    if (fd_ < 0) return;
    Begin(Tag::Clock);
    block_.Signed(unixSeconds);
}

void Recorder::SignIn(const SignInState& state) {
    if (fd_ < 0) return;
    Begin(Tag::SignIn);
    block_.Text(EncodeSignIn(state));
}

void Recorder::Outside(std::string_view kind, std::string_view bytes) {
    // An oversized value is dropped and not cut, since a cut one would replay as a different
    // value.
    if (fd_ < 0 || bytes.size() > kMaxPayloadBytes) return;
    Begin(Tag::Outside);
    block_.Text(kind.substr(0, kMaxNameBytes));
    block_.Text(bytes);
}

std::optional<std::uint64_t> Recorder::Side(std::string_view kind, std::string_view bytes) {
    if (fd_ < 0 || bytes.size() > kMaxPayloadBytes) return std::nullopt;
    // Puts the gathered records into the file first, so that offset_ is where the note's own block
    // will start.
    Flush();
    ByteWriter note;
    note.U8(static_cast<std::uint8_t>(Tag::Side));
    note.Text(kind.substr(0, kMaxNameBytes));
    note.Text(bytes);
    const std::uint64_t at = offset_;
    if (!WriteAll(Block(note.Data()))) return std::nullopt;
    return at;
}

// The first frame has nothing to compare with and is written in full. Later ones leave out the
// time step or the input when it is unchanged, or the whole record when the step count is equal
// too.
void Recorder::Frame(double dt, int steps, const InputState& input) {
    if (fd_ < 0) return;
    ++frames_;
    const bool sameDt = haveFrame_ && SameBits(dt, dt_);
    const bool sameInput = haveFrame_ && SameInput(input, input_);
    if (sameDt && sameInput && steps == steps_) {
        ++repeat_;
    } else {
        Begin(Tag::Frame);
        const unsigned stepsField =
            steps >= 0 && steps < static_cast<int>(kStepsEscape) ? static_cast<unsigned>(steps) : kStepsEscape;
        // An unchanged time step with new input and 2 steps gives 1 | 2 << 2 = 9. Counts from 0 to
        // 62 fit here; others store 63 and follow as a number.
        block_.U8(static_cast<std::uint8_t>((sameDt ? kSameDt : 0) | (sameInput ? kSameInput : 0) |
                                            (stepsField << kStepsShift)));
        if (stepsField == kStepsEscape) block_.Varint(static_cast<std::uint64_t>(std::max(steps, 0)));
        if (!sameDt) {
            const double freq = static_cast<double>(tickFrequency_);
            // Ticks are used only if dividing them back gives the very same bits, as the reader
            // does that division. At 1000000 ticks a second, 0.016 becomes 16000. Below 1e15 a
            // double holds each whole number exactly.
            const double ticks = tickFrequency_ > 0 ? std::round(dt * freq) : -1;
            if (SameBits(dt, Scene::kFixedStep)) {
                block_.U8(static_cast<std::uint8_t>(DtForm::FixedStep));
            } else if (ticks >= 0 && ticks < 1e15 && SameBits(ticks / freq, dt)) {
                block_.U8(static_cast<std::uint8_t>(DtForm::Ticks));
                block_.Varint(static_cast<std::uint64_t>(ticks));
            } else {
                block_.U8(static_cast<std::uint8_t>(DtForm::Bits));
                block_.F64(dt);
            }
        }
        if (!sameInput) WriteInputChange(block_, input_, input);
        haveFrame_ = true;
        dt_ = dt;
        steps_ = steps;
        input_ = input;
    }
    if (++framesInBlock_ >= framesPerBlock_ || block_.Size() >= kFullBlockBytes) Flush();
}

void Recorder::Flush() {
    if (fd_ < 0) return;
    // Comes before the size check, because a pending repeat may be all there is to write.
    EndRepeat();
    framesInBlock_ = 0;
    // The last frame is kept across blocks, so a block can begin with a Repeat or a difference and
    // needs the blocks before it.
    if (block_.Size() == 0) return;
    const std::string out = Block(block_.Data());
    block_.Clear();
    WriteAll(out);
}

void Recorder::Close() {
    if (fd_ < 0) return;
    Flush();
    // The end record gets a block to itself, by which ParseRecording tells a finished recording
    // from one that stopped early.
    const char end = static_cast<char>(Tag::End);
    WriteAll(Block(std::string_view(&end, 1)));
    // WriteAll has already closed the file if one of these writes failed.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace eng::replay
