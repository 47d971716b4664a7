// Recordings: each frame's input as a change, a run written by the recorder and played back into a
// fresh scene exactly, and a file from outside that is damaged anywhere refused without a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/replay/Folder.h"
#include "platform/replay/Recorder.h"
#include "platform/replay/Recording.h"
#include "platform/replay/Replayer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDirector.h"

namespace {

namespace fs = std::filesystem;
using eng::InputState;
using eng::Touch;
using eng::TouchPhase;
namespace replay = eng::replay;

// The test's own name and the process id both go into the path, so neither two tests in one
// process nor two processes running at once share a folder. Leftovers under the same name are
// removed first, and each test removes its folder as its last step.
fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tobin-recording-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Opened as binary so that every byte comes back as stored; the tests below cut and flip single
// bytes by position. A file that can't be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// can be loaded on the next line. An existing file is replaced, which lets the loops below reuse
// one path.
void WriteAll(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

InputState Pointer(float x, float y, bool down, bool held) {
    InputState s;
    s.pointer = {x, y};
    s.pointerDownPosition = s.pointer;
    s.pointerWentDown = down;
    s.pointerHeld = held;
    return s;
}

// Each frame is written as its difference from the one before and read back against that same one,
// so the order of the list matters: the plain frames after the touches and the pad test that
// fields return to their defaults.
TEST(InputChange, EveryFieldComesBackExactly) {
    std::vector<InputState> frames;
    frames.push_back({});
    frames.push_back(Pointer(320, 568, true, true));
    frames.push_back(Pointer(320.25f, -0.0f, false, true));  // a fraction, and zero's sign
    InputState big = Pointer(1e6f, -1e6f, false, false);
    big.pointerWentUp = true;
    // Differs slightly from the pointer's own position, so a reader that filled one from the other
    // would be caught.
    big.pointerDownPosition = {999999, -3.5e-7f};
    frames.push_back(big);
    InputState keys;
    keys.keys[0] = {true, true, false};
    keys.keys[8] = {false, false, true};
    frames.push_back(keys);
    InputState touches;
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                                 TouchPhase::Canceled};
    for (int i = 0; i < 5; ++i)
        touches.touches.push_back({i * 1000 - 2000000000, phases[i], {i * 10.5f, 7}, {1, i * -3.0f}});
    frames.push_back(touches);
    frames.push_back({});  // the fingers gone again
    InputState pad;
    pad.pad.connected = true;
    pad.pad.buttons[0] = {true, true, false};
    pad.pad.buttons[eng::kPadButtonCount - 1] = {false, false, true};
    pad.pad.axes = {-1, 0.25f, 1, -0.0f};
    frames.push_back(pad);
    // Only one axis differs from the frame before; the other axes and the buttons must come
    // through unchanged.
    pad.pad.axes[1] = 0.123456789f;
    frames.push_back(pad);
    frames.push_back({});  // unplugged

    InputState before;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        eng::ByteWriter w;
        eng::WriteInputChange(w, before, frames[i]);
        eng::ByteReader r(w.Data());
        InputState back;
        ASSERT_TRUE(eng::ReadInputChange(r, before, back)) << "frame " << i;
        // The reader must use up exactly what the writer wrote: in a longer stream, a byte left
        // over would be taken as the start of whatever comes next.
        EXPECT_TRUE(r.AtEnd()) << "frame " << i;
        EXPECT_TRUE(eng::SameInput(back, frames[i])) << "frame " << i;
        // Checked apart from the comparison above because -0.0f == 0.0f is true for floats, so an
        // ordinary equality can't see a lost sign.
        EXPECT_EQ(std::signbit(back.pointer.y), std::signbit(frames[i].pointer.y)) << "frame " << i;
        before = frames[i];
    }
    eng::ByteWriter same;
    eng::WriteInputChange(same, frames[1], frames[1]);
    EXPECT_EQ(same.Size(), 1u) << "an unchanged frame is one byte";
}

TEST(InputChange, RefusesWhatNoFrameCanHave) {
    // Builds a touch change by hand: the field's bit (16), the number of touches, then an id, a
    // phase and four floats for each. Only the first float varies, so a case can spoil one value
    // and leave the rest acceptable.
    auto touchesOf = [](std::uint64_t count, unsigned phase, float x) {
        eng::ByteWriter w;
        w.Varint(16);
        w.Varint(count);
        // The cap keeps a huge count from building a huge string. It is above 33, so the case with
        // 33 touches carries all of them and isn't merely cut short.
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(count, 40); ++i) {
            w.Signed(1);
            w.U8(static_cast<std::uint8_t>(phase));
            for (float v : {x, 1.0f, 1.0f, 1.0f}) w.CompactFloat(v);
        }
        return w.Data();
    };
    eng::ByteWriter axisPastTheRim;
    axisPastTheRim.Varint(64);
    for (float a : {0.0f, 1.5f, 0.0f, 0.0f}) axisPastTheRim.F32(a);
    eng::ByteWriter padTooMany;
    padTooMany.Varint(32);
    // Each button takes three bits and one bit comes ahead of them all, so the highest bit in use
    // is 3 * kPadButtonCount and this one is the next.
    padTooMany.Varint(std::uint64_t{1} << (1 + 3 * eng::kPadButtonCount));
    eng::ByteWriter keysTooMany;
    keysTooMany.Varint(8);
    // Three bits per key: the nine keys, 0 to 8, take bits 0 to 26, so bit 27 is the first that
    // belongs to no key.
    keysTooMany.Varint(std::uint64_t{1} << 27);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an unknown field", std::string(1, '\x40')},
        {"nothing at all", ""},
        {"a pointer cut short", std::string("\x01\x02", 2)},
        {"33 touches", touchesOf(33, 0, 1)},
        {"a phase past the last", touchesOf(1, 5, 1)},
        {"a position that is not a number", touchesOf(1, 0, std::numeric_limits<float>::quiet_NaN())},
        {"a position beyond the world", touchesOf(1, 0, 2e6f)},
        {"a key past the last", keysTooMany.Data()},
        {"a pad button past the last", padTooMany.Data()},
        {"a stick past its rim", axisPastTheRim.Data()},
    };
    for (const auto& c : cases) {
        eng::ByteReader r(c.bytes);
        InputState out;
        EXPECT_FALSE(eng::ReadInputChange(r, {}, out)) << c.what;
    }
    // The counterpart of the refusals above: 32 touches, phase 4 and a coordinate of -1e6 are
    // accepted where 33, 5 and 2e6 are not. A limit tightened by one step would fail here.
    EXPECT_TRUE([&] {
        const std::string most = touchesOf(32, 4, -1e6f);
        eng::ByteReader r(most);
        InputState out;
        return eng::ReadInputChange(r, {}, out) && out.touches.size() == 32;
    }()) << "32 touches at the edge of the world are fine";
}

// Writes down what the scene gives it, so that a recorded run and its replay can be compared.
class Witness : public eng::Behaviour {
public:
    // Borrowed, and used by every hook without a check, so it must be set before the scene begins
    // and must outlive the hooks.
    std::vector<std::string>* log = nullptr;
    void FrameStep() override {
        const eng::Scene& s = GetScene();
        const InputState& in = s.Input();
        char line[160];
        // The formats lose nothing: 17 significant digits identify a double, and %a prints a
        // float's exact value in hexadecimal. Equal lines therefore mean equal values, and
        // comparing two logs as text is an exact comparison.
        std::snprintf(line, sizeof line, "frame %lld dt %.17g steps %d at %a,%a down %d touches %zu size %dx%d",
                      static_cast<long long>(s.FrameCount()), static_cast<double>(s.DeltaTime()), s.LastFrameSteps(),
                      in.pointer.x, in.pointer.y, in.pointerWentDown ? 1 : 0, in.touches.size(), s.ScreenWidth(),
                      s.ScreenHeight());
        log->push_back(line);
    }
    void AppFocus(bool focused) override { log->push_back(focused ? "focus" : "no focus"); }
    void AppPaused(bool paused) override { log->push_back(paused ? "paused" : "resumed"); }
};

// The recorded run and its replay each start from one of these, so that any difference between
// their logs comes from what was played. Don't copy or move it: the witness keeps the address of
// this object's log.
struct LiveScene {
    eng::Scene scene;
    eng::SceneDirector director;
    std::vector<std::string> log;
    LiveScene() {
        scene.Create("witness").Add<Witness>().log = &log;
        scene.Begin();
        director.Adopt(scene);
    }
};

replay::Header SmallHeader() {
    replay::Header h;
    h.version = "test-1";
    h.kind = "window";
    h.seed = 7;
    h.cryptoSeed = 8;
    // A billion ticks a second, so a frame of 17.0e-3 s is 17,000,000 whole ticks, while
    // 0.012345678901234567 s falls between two ticks.
    h.tickFrequency = 1000000000;
    h.store = {{"Money", false, "12.5", 0}, {"Sound", true, "", 1}};
    h.startLog = {"a line before the first frame"};
    return h;
}

// A run with every kind of frame time and event, written by the recorder as the front ends do.
std::string RecordSmallRun(const fs::path& file, std::vector<std::string>& log, std::vector<std::string>& commands) {
    // Every event is done twice by hand, once to the live scene and once to the recorder. The two
    // must stay in the same order, or the replayed log won't match the one returned here.
    LiveScene run;
    replay::Recorder rec;
    std::string error;
    EXPECT_TRUE(rec.Open(file.string(), SmallHeader(), 4, error)) << error;
    // The scene runs first because the recorder also needs the number of physics steps the frame
    // took, which is known only afterwards.
    auto frame = [&](double dt, const InputState& in) {
        run.scene.RunFrame(dt, in);
        rec.Frame(dt, run.scene.LastFrameSteps(), in);
    };
    frame(eng::Scene::kFixedStep, {});
    frame(17.0e-3, Pointer(100, 200, true, true));                // whole ticks of a nanosecond clock
    frame(0.012345678901234567, Pointer(101, 202, false, true));  // neither: its bits
    for (int i = 0; i < 9; ++i) frame(0.012345678901234567, Pointer(101, 202, false, true));  // over two blocks
    run.director.SetScreenSize(1136, 640);
    rec.Resize(1136, 640);
    rec.Resize(1136, 640);  // the same size again is no event
    run.scene.SendAppFocus(false);
    rec.Focus(false);
    // The clock and the outside text don't touch the scene; they wait in the recording until the
    // replaying side asks for them with TakeClock and TakeOutside.
    rec.Clock(1767225600);
    rec.Outside("note", "\x01value");
    frame(0.5, {});  // a stall: more than one physics step
    run.scene.SendAppPaused(true);
    rec.AppPaused(true);
    // Kept in the form the playback test builds, words joined by single spaces, so the two lists
    // can be compared directly. The command is only recorded, not run.
    commands.push_back("set money 5");
    rec.Command({"set", "money", "5"});
    run.scene.SendAppFocus(true);
    rec.Focus(true);
    InputState touch;
    touch.touches.push_back({3, TouchPhase::Began, {5, 6}, {5, 6}});
    frame(1.0 / 30, touch);
    // Closed before the file is read back, so that the returned bytes are the finished recording.
    // The log is copied out because the live scene ends with this function.
    rec.Close();
    log = run.log;
    return ReadAll(file);
}

TEST(Recording, ARunPlaysBackFrameForFrame) {
    const fs::path dir = TempDir("plays");
    std::vector<std::string> recorded, commands;
    RecordSmallRun(dir / "run.rec", recorded, commands);

    LiveScene again;
    std::vector<std::string> ran;
    replay::Replayer replayer;
    std::string error;
    // The empty third argument passes no check on commands, so the recorded "set" is accepted
    // without one.
    ASSERT_TRUE(replayer.Load((dir / "run.rec").string(), "test-1", {}, error)) << error;
    EXPECT_EQ(replayer.GetHeader().store.size(), 2u);
    EXPECT_EQ(replayer.GetHeader().store[0].text, "12.5");
    EXPECT_EQ(replayer.GetHeader().startLog, SmallHeader().startLog);
    EXPECT_FALSE(replayer.CutOff());
    // Three single frames, nine repeated ones, the stall and the touch frame: 3 + 9 + 1 + 1 = 14.
    EXPECT_EQ(replayer.FramesInRecording(), 14u);
    // The replayer drives the scene through the director and hands commands to the callback, so
    // both are set before the first PlayFrame.
    replayer.director = &again.director;
    replayer.runCommand = [&](const std::vector<std::string>& words) {
        std::string line;
        for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
        ran.push_back(line);
    };
    int frames = 0;
    while (replayer.PlayFrame()) ++frames;
    EXPECT_EQ(frames, 14);
    EXPECT_EQ(again.log, recorded);
    EXPECT_EQ(ran, commands);
    // Zero means that no frame diverged. This has to be checked before the extra TakeClock below,
    // which causes a divergence on purpose.
    EXPECT_EQ(replayer.FirstDivergence(), 0u) << replayer.DivergenceNote();
    EXPECT_EQ(replayer.TakeClock(), 1767225600);
    EXPECT_EQ(replayer.TakeOutside("note"), std::string("\x01value"));
    EXPECT_FALSE(replayer.TakeClock()) << "the run read the clock once";
    EXPECT_NE(replayer.FirstDivergence(), 0u) << "reading more than the run did is a divergence";
    fs::remove_all(dir);
}

TEST(Recording, DamageAnywhereIsRefusedAndACutAtABlockPlaysUpToIt) {
    eng::Log::SetEcho(false);
    const fs::path dir = TempDir("damage");
    std::vector<std::string> log, commands;
    const std::string good = RecordSmallRun(dir / "good.rec", log, commands);
    // Where the blocks end: a recording cut there was cut off by a kill, and replays.
    std::vector<std::size_t> ends;
    // Walks the blocks after the magic. Each has 8 bytes ahead of its content, the first four
    // being the content's length, low byte first: 2C 01 00 00 is 44 + 256 = 300, so the next block
    // starts 308 bytes on. The header's block counts too, so a file cut right after it still
    // loads.
    for (std::size_t at = replay::kMagic.size(); at + 8 <= good.size();) {
        // Goes through unsigned char because a plain char may be signed, and a byte of 0x80 or
        // more would then spread ones over the upper bits of the length.
        const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(good[i])); };
        at += 8 + (b(at) | b(at + 1) << 8 | b(at + 2) << 16 | b(at + 3) << 24);
        ends.push_back(at);
    }
    // The walk must land exactly on the end of the file; otherwise the block ends it found would
    // be wrong and the loop below would test the wrong cuts.
    ASSERT_EQ(ends.back(), good.size());

    const fs::path bad = dir / "bad.rec";
    // Tries every length from the empty file to one byte short. The whole file is left out, so any
    // recording that loads here must report that it was cut off.
    for (std::size_t n = 0; n < good.size(); ++n) {
        WriteAll(bad, good.substr(0, n));
        replay::Replayer r;
        std::string error;
        const bool atBlock = std::find(ends.begin(), ends.end(), n) != ends.end();
        const bool loaded = r.Load(bad.string(), "test-1", {}, error);
        EXPECT_EQ(loaded, atBlock) << "cut at " << n << ": " << error;
        if (loaded) {
            EXPECT_TRUE(r.CutOff()) << n;
        } else {
            EXPECT_NE(error.find("cannot be replayed"), std::string::npos) << n << ": " << error;
        }
    }
    // Flips one bit in each byte in turn, through the magic, lengths, checksums and contents
    // alike. Unlike a cut, no flip is acceptable at any position.
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x10);
        WriteAll(bad, flipped);
        replay::Replayer r;
        std::string error;
        EXPECT_FALSE(r.Load(bad.string(), "test-1", {}, error)) << "a flip at byte " << i;
    }
    fs::remove_all(dir);
}

TEST(Recording, AnotherVersionSaysWhoseItIs) {
    const fs::path dir = TempDir("version");
    std::vector<std::string> log, commands;
    RecordSmallRun(dir / "run.rec", log, commands);
    replay::Replayer r;
    std::string error;
    EXPECT_FALSE(r.Load((dir / "run.rec").string(), "test-2", {}, error));
    EXPECT_NE(error.find("made by version test-1"), std::string::npos) << error;
    EXPECT_NE(error.find("this is version test-2"), std::string::npos) << error;
    fs::remove_all(dir);
}

// Records that a writer never makes, in blocks whose checksums are right.
TEST(Recording, RecordsOutOfTheirRangeAreRefusedWhateverTheChecksum) {
    const fs::path dir = TempDir("records");
    // Wraps the records in a correct magic, header and block, so that a refusal has to come from
    // checking the records themselves.
    auto withRecords = [&](const std::string& records) {
        return std::string(replay::kMagic) + replay::Block(replay::EncodeHeader(SmallHeader())) +
               replay::Block(records);
    };
    // Takes the bytes as a list because several cases contain zeros, at which a string made from a
    // plain literal would stop.
    auto bytes = [](std::initializer_list<int> list) {
        std::string s;
        for (int b : list) s.push_back(static_cast<char>(b));
        return s;
    };
    eng::ByteWriter longCommand;
    longCommand.U8(static_cast<std::uint8_t>(replay::Tag::Command));
    longCommand.Varint(65);
    // Well formed in itself: it is refused only because the check passed to Load doesn't know the
    // command.
    eng::ByteWriter unknownCommand;
    unknownCommand.U8(static_cast<std::uint8_t>(replay::Tag::Command));
    unknownCommand.Varint(2);
    unknownCommand.Text("probe-save-trace");
    unknownCommand.Text("/etc/passwd");
    eng::ByteWriter nanSlider;
    nanSlider.U8(static_cast<std::uint8_t>(replay::Tag::Slider));
    nanSlider.Text("MusicVolume");
    // Infinity rather than a NaN: it is greater than any limit, so it stands for a value out of
    // range.
    nanSlider.F32(std::numeric_limits<float>::infinity());
    // Numbers are varints with seven bits to a byte, low bits first: 0xE9, 0x07 in the steps case
    // is 105 + 7 * 128 = 1001.
    const struct {
        const char* what;
        std::string records;
    } cases[] = {
        {"an unknown record", bytes({99})},
        {"a screen wider than any", bytes({3, 0x80, 0x80, 0x04, 10})},
        {"a thousand and one steps", bytes({1, 0xFC | 2, 0xE9, 0x07})},
        {"a negative frame time", bytes({1, 2, 2, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF})},
        {"a repeat of none", bytes({2, 0})},
        {"a focus that is neither", bytes({4, 2})},
        {"65 words", longCommand.Data()},
        {"a command the game does not record", unknownCommand.Data()},
        {"a slider value past all", nanSlider.Data()},
        {"a text longer than what is left", bytes({9, 0x7F, 'a'})},
        {"a repeat of more frames than any run plays", bytes({1, 6, 0, 2, 0x81, 0xC2, 0xD7, 0x2F})},
    };
    const fs::path file = dir / "bad.rec";
    for (const auto& c : cases) {
        WriteAll(file, withRecords(c.records));
        replay::Replayer r;
        std::string error;
        // An empty string accepts the command; any other text is the reason for refusing it.
        const auto onlySet = [](const std::vector<std::string>& w) {
            return w[0] == "set" ? std::string() : "no game command '" + w[0] + "'";
        };
        EXPECT_FALSE(r.Load(file.string(), "test-1", onlySet, error)) << c.what;
        EXPECT_NE(error.find("cannot be replayed"), std::string::npos) << c.what << ": " << error;
    }
    fs::remove_all(dir);
}

TEST(RecordingsFolder, KeepsTheNewestAndTheOneANotePointsInto) {
    const fs::path save = TempDir("folder");
    const fs::path dir = replay::RecordingsFolder(save.string());
    fs::create_directories(dir);
    std::vector<std::string> names;
    // The seconds in the name run from 00 to 24 in the order the files are written, so a higher
    // index is a newer recording by either measure.
    for (int i = 0; i < 25; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "run-20260101-1200%02d-000-%d.rec", i, 100 + i);
        names.push_back(name);
        WriteAll(dir / name, "x");
    }
    WriteAll(dir / "run-notes.rec", "not a recording's name");
    // The notes file is outside input: only a kind, a recording of this folder and an offset count.
    WriteAll(dir / "notes", "best-flight " + names[2] +
                                " 123\n"
                                "other ../../etc/passwd 1\n"
                                "other2 /tmp/run-20260101-120000-000-1.rec 1\n"
                                "bad " +
                                names[3] +
                                " 12x\n"
                                "extra " +
                                names[4] + " 1 more\n");
    // Of 25 recordings the newest 20 are names[5] to names[24]. The valid note adds names[2],
    // making 21; names[3] and names[4] go, because a malformed note protects nothing.
    replay::PruneRecordings(dir.string(), 20);
    const std::vector<std::string> left = replay::ListRecordings(dir.string());
    ASSERT_EQ(left.size(), 21u);
    EXPECT_EQ(left.front(), names[2]) << "the noted one stays";
    EXPECT_EQ(left[1], names[5]);
    EXPECT_EQ(left.back(), names[24]);
    EXPECT_TRUE(fs::exists(dir / "run-notes.rec")) << "only recordings are pruned";

    // The note functions take no folder and use this setting, whereas pruning and listing above
    // were given their path.
    replay::SetSaveFolder(save.string());
    const auto note = replay::KeptNote("best-flight");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->file, names[2]);
    EXPECT_EQ(note->offset, 123u);
    for (const char* kind : {"other", "other2", "bad", "extra"}) EXPECT_FALSE(replay::KeptNote(kind)) << kind;
    replay::KeepNote("best-flight", {names[20], 9});
    EXPECT_EQ(replay::KeptNote("best-flight")->file, names[20]);
    // A refused note must leave the earlier one in place, not clear it.
    replay::KeepNote("best-flight", {"../elsewhere.rec", 9});
    EXPECT_EQ(replay::KeptNote("best-flight")->file, names[20]) << "only a recording of the folder is kept";
    replay::ForgetNote("best-flight");
    EXPECT_FALSE(replay::KeptNote("best-flight"));
    // The setting outlives this test, so it is reset before the folder it names is removed.
    replay::SetSaveFolder("");
    fs::remove_all(save);
}

}  // namespace
