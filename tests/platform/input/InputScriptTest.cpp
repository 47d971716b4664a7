// Input of a frame (pointer and touches) and scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Script.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace {

using eng::InputCollector;
using eng::InputState;
using eng::Scene;
using eng::SceneObject;
using eng::TouchPhase;
using eng::Vec2;

// A frame of this length holds one physics step, so 3 * kFrame holds three.
constexpr double kFrame = Scene::kFixedStep;

// The three pointer flags as one value, so that a frame is checked with a single comparison and a
// failure prints them together through PrintTo, which GoogleTest finds by argument-dependent
// lookup.
struct PointerFlags {
    bool down, up, held;
    bool operator==(const PointerFlags&) const = default;
};
PointerFlags Flags(const InputState& s) { return {s.pointerWentDown, s.pointerWentUp, s.pointerHeld}; }
void PrintTo(const PointerFlags& f, std::ostream* os) {
    *os << "{down " << f.down << ", up " << f.up << ", held " << f.held << "}";
}

TEST(InputCollectorTest, PointerWentDownAndWentUpLastExactlyOneFrame) {
    InputCollector in;
    EXPECT_EQ(Flags(in.NextFrame()), (PointerFlags{false, false, false}));

    // NextFrame hands out what was collected and clears the edges, so the press shows as down and
    // held in the first frame and as held alone in the next.
    in.PointerDown({10, 20});
    InputState s = in.NextFrame();
    EXPECT_EQ(Flags(s), (PointerFlags{true, false, true}));
    EXPECT_EQ(s.pointer, (Vec2{10, 20}));
    EXPECT_EQ(Flags(in.NextFrame()), (PointerFlags{false, false, true}));
    in.PointerMove({30, 40});
    s = in.NextFrame();
    EXPECT_EQ(Flags(s), (PointerFlags{false, false, true}));
    EXPECT_EQ(s.pointer, (Vec2{30, 40}));

    // Releasing sets the position too, and that position stays in later frames although nothing is
    // held any more.
    in.PointerUp({50, 60});
    s = in.NextFrame();
    EXPECT_EQ(Flags(s), (PointerFlags{false, true, false}));
    EXPECT_EQ(s.pointer, (Vec2{50, 60}));
    s = in.NextFrame();
    EXPECT_EQ(Flags(s), (PointerFlags{false, false, false}));
    EXPECT_EQ(s.pointer, (Vec2{50, 60}));

    // A click quicker than a frame shows both edges in one frame, and nothing after.
    in.PointerDown({1, 1});
    in.PointerUp({1, 1});
    EXPECT_EQ(Flags(in.NextFrame()), (PointerFlags{true, true, false}));
    EXPECT_EQ(Flags(in.NextFrame()), (PointerFlags{false, false, false}));
}

TEST(InputCollectorTest, TouchGoesThroughBeganStationaryMovedEndedThenLeaves) {
    InputCollector in;
    // Returns the single touch of a frame. Fatal assertions cannot be used in a function that
    // returns a value, so an empty list is reported by EXPECT_EQ and answered with a dummy touch
    // of id -1 instead of indexing past the end.
    auto only = [](const InputState& s) {
        EXPECT_EQ(s.touches.size(), 1u);
        return s.touches.empty() ? eng::Touch{-1, TouchPhase::Canceled, {}, {}} : s.touches[0];
    };
    in.TouchBegin(4, {100, 200});
    eng::Touch t = only(in.NextFrame());
    EXPECT_EQ(t.id, 4);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (Vec2{100, 200}));
    EXPECT_EQ(only(in.NextFrame()).phase, TouchPhase::Stationary);
    // Holding is no movement: the phase is Stationary, just as in a frame without any event for
    // the touch.
    in.TouchHold(4);
    EXPECT_EQ(only(in.NextFrame()).phase, TouchPhase::Stationary);
    in.TouchMove(4, {110, 190});
    t = only(in.NextFrame());
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vec2{110, 190}));
    EXPECT_EQ(only(in.NextFrame()).phase, TouchPhase::Stationary);
    // A lifted touch is listed for one more frame, so that its end can be seen, and is gone in the
    // frame after.
    in.TouchEnd(4, {120, 180});
    t = only(in.NextFrame());
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, (Vec2{120, 180}));
    EXPECT_TRUE(in.NextFrame().touches.empty());

    // Moved in the frame it began: still Began (at the new place), then Stationary.
    in.TouchBegin(5, {0, 0});
    in.TouchMove(5, {3, 4});
    t = only(in.NextFrame());
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (Vec2{3, 4}));
    EXPECT_EQ(only(in.NextFrame()).phase, TouchPhase::Stationary);
    // The third argument makes this a cancel, reported as Canceled in place of Ended.
    in.TouchEnd(5, {3, 4}, true);
    EXPECT_EQ(only(in.NextFrame()).phase, TouchPhase::Canceled);
    EXPECT_TRUE(in.NextFrame().touches.empty());
}

// Id 7 goes down before id 2, so a list sorted by id would fail here. A touch that has ended keeps
// its place for its last frame, and the one behind it then moves up to the front.
TEST(InputCollectorTest, TouchesAreListedInTheOrderTheyWentDown) {
    InputCollector in;
    in.TouchBegin(7, {1, 1});
    in.NextFrame();
    in.TouchBegin(2, {2, 2});
    InputState s = in.NextFrame();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].id, 7);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(s.touches[1].id, 2);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Began);
    // The first finger lifts; the second goes on alone.
    in.TouchEnd(7, {1, 1});
    in.TouchMove(2, {5, 5});
    s = in.NextFrame();
    ASSERT_EQ(s.touches.size(), 2u);
    EXPECT_EQ(s.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(s.touches[1].phase, TouchPhase::Moved);
    s = in.NextFrame();
    ASSERT_EQ(s.touches.size(), 1u);
    EXPECT_EQ(s.touches[0].id, 2);
}

// Records the input it sees in every hook of a frame.
class InputWatcher : public eng::Behaviour {
public:
    // One hook call: the scene's frame count at that moment, whether it was the physics hook or
    // the frame hook, and a copy of the input, which stays as it was when later frames bring new
    // input.
    struct Seen {
        std::int64_t frame;
        bool physics;
        InputState input;
    };
    std::vector<Seen> seen;
    void PhysicsStep() override { seen.push_back({GetScene().FrameCount(), true, GetScene().Input()}); }
    void FrameStep() override { seen.push_back({GetScene().FrameCount(), false, GetScene().Input()}); }
};

TEST(InputFrameTest, WentDownHoldsForEveryStepOfItsFrame) {
    eng::Log::SetEcho(false);
    Scene scene;
    auto& watcher = scene.Create("w").Add<InputWatcher>();
    scene.Begin();
    InputCollector in;
    // Runs one frame without events and drops its records, so that the indexes below count from
    // the frame with the press.
    scene.RunFrame(kFrame, in.NextFrame());
    watcher.seen.clear();
    in.PointerDown({5, 5});
    // Records 0 to 3 come from this long frame, and each must show the press. Records 4 and 5 come
    // from the next frame, where the edge is gone but the pointer, never released, is still held.
    scene.RunFrame(3 * kFrame, in.NextFrame());
    scene.RunFrame(kFrame, in.NextFrame());
    ASSERT_EQ(watcher.seen.size(), 6u);  // three physics steps and a frame step, then one of each
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(watcher.seen[i].input.pointerWentDown) << i;
    EXPECT_FALSE(watcher.seen[4].input.pointerWentDown);
    EXPECT_FALSE(watcher.seen[5].input.pointerWentDown);
    EXPECT_TRUE(watcher.seen[5].input.pointerHeld);
}

// ------------------------------------------------------------------------------------------------
// Scripts

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() { eng::Log::SetEcho(false); }
    Scene scene;
    InputCollector input;
    // Must stay declared after scene and input: members are built in order of declaration, and the
    // runner is given both.
    eng::ScriptRunner runner{scene, input};
};

// True if `error` names `where` (e.g. "demo.txt:3") and not a longer line number.
bool NamesLine(const std::string& error, const std::string& where) {
    // Looks at the first match only. Searching for "demo.txt:3" in "demo.txt:31: ..." finds a
    // match, but the character after it is the digit 1, so the answer is false.
    auto at = error.find(where);
    if (at == std::string::npos) return false;
    auto after = at + where.size();
    return after == error.size() || !std::isdigit(static_cast<unsigned char>(error[after]));
}

// Parsing alone must succeed: the scene holds no PlayButton and no camera is set for the w:
// positions, so neither can be needed before the script runs.
TEST_F(ScriptTest, AcceptsEveryCommandWithCommentsAndBlankLines) {
    const std::string script =
        "# a whole run\n"
        "\n"
        "   \n"
        "wait 0\n"
        "wait 12   # twelve frames\n"
        "pointer-down 10 20\n"
        "pointer-move -5.5 1e2\n"
        "pointer-up w:3.5 -7\n"
        "touch-begin 1 w:0 0\n"
        "touch-move 1 5 5\n"
        "touch-hold 1\n"
        "touch-end 1 6 6\n"
        "click PlayButton\n"
        "pause\n"
        "resume\n"
        "screenshot out/shot.png\n"
        "dump out/state.json\n"
        "quit\n";
    std::string error;
    EXPECT_TRUE(runner.Parse(script, "full.txt", error)) << error;
    EXPECT_EQ(error, "");
}

TEST_F(ScriptTest, BadLinesAreRejectedNamingTheirLine) {
    // Each entry breaks one line: wrong name, too few or too many words, a malformed number, or a
    // value out of range. The w: prefix belongs on x and must touch its number, so "10 w:20" and
    // "w: 20" both fail.
    const char* bad[] = {
        "jump",    // unknown
        "Wait 3",  // names are exact
        "wait",
        "wait 1 2",
        "wait -1",
        "wait 1.5",
        "wait ten",
        "pointer-down",
        "pointer-down 10",
        "pointer-down 10 y",
        "pointer-down 10 20 30",
        "pointer-down w:10",
        "pointer-down 10 w:20",
        "pointer-down w: 20",
        "pointer-move nan 3",
        "pointer-up 1,5 3",
        "touch-begin 10 10",
        "touch-begin one 10 10",
        "touch-begin 1.5 10 10",
        "touch-move 1 2",
        "touch-hold",
        "touch-hold x",
        "touch-end 1",
        "click",
        "click a b",
        "dump",
        "screenshot",
        "pause now",
        "quit 0",
        // Positions the world cannot hold: floats overflow, and Box2D aborts on what follows.
        "touch-begin 2 1e39 0",
        "pointer-down 0 1000001",
        "pointer-move w:-1e300 0",
        "touch-begin 4294967296 1 1",  // a touch id past an int
        "pointer-down 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 "
        "33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::string error;
        const std::string script = "# header\n\n" + std::string(line) + "\nwait 1\n";
        EXPECT_FALSE(runner.Parse(script, "demo.txt", error));
        EXPECT_TRUE(NamesLine(error, "demo.txt:3")) << error;
    }
    // A later bad line is named by its own number.
    std::string error;
    // Blank and comment lines are counted here as well: bogus is the sixth line.
    EXPECT_FALSE(runner.Parse("wait 1\nwait 2\n\n# x\nwait 3\nbogus\n", "s", error));
    EXPECT_TRUE(NamesLine(error, "s:6")) << error;
}

TEST_F(ScriptTest, TextFromOtherEditorsReadsAndOddBytesAreShownEscaped) {
    std::vector<std::string> ran;
    // With nullptr for the check, parsing accepts whatever arguments are given. The second
    // callback appends them to ran, so one list shows how all the lines were split into words.
    runner.AddCommand("say", nullptr,
                      [&](const std::vector<std::string>& a) { ran.insert(ran.end(), a.begin(), a.end()); });
    std::string error;
    // A byte-order mark before the first word, Windows line ends and tabs.
    ASSERT_TRUE(runner.Parse("\xef\xbb\xbfsay a\r\n\tsay\tb c \r\nsay d", "crlf.txt", error)) << error;
    runner.Run();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));

    // A message shows the bytes that were there, on one line, and nothing a terminal would act on.
    EXPECT_FALSE(runner.Parse("wait 1\nbad\x1b[31m\xef\xbb\xbf\xff\n", "odd.txt", error));
    // A byte-order mark is skipped at the start of a script, but this one stands inside a word and
    // so is shown as its three bytes.
    EXPECT_EQ(error, "odd.txt:2: unknown command 'bad\\x1b[31m\\xef\\xbb\\xbf\\xff'");
}

TEST_F(ScriptTest, AScriptFileIsARegularFileOfBoundedSize) {
    const std::string dir = ::testing::TempDir() + "script-file-test";
    // Clears what an interrupted run may have left; mkfifo fails if the name already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.txt");
    { std::ofstream(dir + "/ok.txt") << "wait 1\n"; }
    { std::ofstream(dir + "/big.txt") << std::string(101, 'x'); }
    // An empty says matches any error text, because find("") returns 0; for the rows that succeed,
    // ok and the text are the real checks.
    struct Case {
        std::string file;
        bool ok;
        std::string says;
    } cases[] = {
        {"ok.txt", true, ""},
        {"folder.txt", false, "is a folder"},
        {"missing.txt", false, "no such file"},
        {"big.txt", false, "101 bytes; scripts are limited to 100 bytes"},
        {"pipe", true, ""},
        {"big-pipe", false, "more than 100 bytes; scripts are limited to 100 bytes"},
    };
    // Pipes, as a shell's process substitution gives them, with a writer that stops when the
    // reader does.
    for (const char* name : {"pipe", "big-pipe"}) ASSERT_EQ(mkfifo((dir + "/" + name).c_str(), 0600), 0);
    // Opening a pipe for writing blocks until someone opens it for reading, so each writer needs
    // its own thread while this one reads.
    std::thread small([&] { std::ofstream(dir + "/pipe") << "wait 1\n"; });
    // A pipe has no size to look up beforehand, so its message can say only "more than 100 bytes",
    // while the regular file is reported with its exact 101.
    std::thread big([&] { std::ofstream(dir + "/big-pipe") << std::string(150, 'x'); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text, error;
        // The last argument is the size limit in bytes, kept small so that 101 bytes is already
        // one too many.
        EXPECT_EQ(eng::ReadScriptFile(dir + "/" + c.file, text, error, 100), c.ok);
        if (c.ok) {
            EXPECT_EQ(text, "wait 1\n");
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Both threads must be joined before they are destroyed, or the program terminates. They can
    // finish because the loop above has opened both pipes.
    small.join();
    big.join();
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptTest, HostCommandsAreCheckedWhileParsingAndRunInOrder) {
    int checks = 0;
    std::vector<std::string> ran;
    // The first callback checks the arguments and returns an error text, or an empty string to
    // accept them. The second does the work, noting its argument and the frame count at which it
    // ran.
    runner.AddCommand(
        "set-speed",
        [&](const std::vector<std::string>& args) -> std::string {
            ++checks;
            if (args.size() != 1 || !eng::ScriptRunner::Number(args[0])) return "set-speed needs one number";
            return "";
        },
        [&](const std::vector<std::string>& args) {
            ran.push_back(args[0] + "@" + std::to_string(scene.FrameCount()));
        });

    std::string error;
    EXPECT_FALSE(runner.Parse("set-speed 3\nwait 1\nset-speed fast\n", "host.txt", error));
    EXPECT_TRUE(NamesLine(error, "host.txt:3")) << error;
    EXPECT_NE(error.find("set-speed needs one number"), std::string::npos) << error;
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scene.FrameCount(), 0);

    ASSERT_TRUE(runner.Parse("set-speed 3\nwait 2\nset-speed 4.5\n", "host.txt", error)) << error;
    EXPECT_TRUE(ran.empty()) << "parsing runs nothing";
    EXPECT_EQ(runner.Run(), 0);
    // The first command runs before any frame; "wait 2" then runs two frames, so the second sees a
    // frame count of 2. Nothing from the rejected script shows up.
    EXPECT_EQ(ran, (std::vector<std::string>{"3@0", "4.5@2"}));
}

TEST_F(ScriptTest, InputTakesEffectInTheNextFrameAndWorldPositionsGoThroughTheCamera) {
    SceneObject& camObject = scene.Create("cam");
    camObject.transform().SetPosition({200, 100, -10});
    auto& camera = camObject.Add<eng::Camera>();
    // The runner asks this callback for the camera that turns w: positions into screen positions.
    runner.mainCamera = [&] { return &camera; };
    auto& watcher = scene.Create("w").Add<InputWatcher>();
    scene.Begin();
    int quits = 0;
    runner.onQuit = [&] { ++quits; };

    std::string error;
    // Frame by frame: the first wait runs frame 0 without input, the press shows in frame 1, the
    // release in frame 2, and frame 3 completes "wait 2". Then quit stops the run, so the 50
    // frames after it never happen and the count ends at 4.
    ASSERT_TRUE(
        runner.Parse("wait 1\n"
                     "pointer-down 10 20\n"
                     "wait 1\n"
                     "pointer-up w:210 90\n"
                     "wait 2\n"
                     "quit\n"
                     "wait 50\n",
                     "run.txt", error))
        << error;
    runner.Run();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(runner.QuitRequested());
    EXPECT_EQ(scene.FrameCount(), 4) << "nothing runs after quit";

    // Physics records are left out, since a frame may have several or none; what remains is one
    // entry per frame, indexed by frame.
    std::vector<InputState> frames;  // the input of each frame's frame step
    for (auto& s : watcher.seen)
        if (!s.physics) frames.push_back(s.input);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[0].pointerWentDown);
    EXPECT_TRUE(frames[1].pointerWentDown);
    EXPECT_EQ(frames[1].pointer, (Vec2{10, 20}));
    EXPECT_TRUE(frames[2].pointerWentUp);
    // The camera has not moved since the script ran, so converting the same world point here gives
    // the position the release should have carried.
    Vec2 expected = camera.WorldToScreen({210, 90});
    EXPECT_NEAR(frames[2].pointer.x, expected.x, 1e-3);
    EXPECT_NEAR(frames[2].pointer.y, expected.y, 1e-3);
    EXPECT_FALSE(frames[3].pointerWentUp);
}

TEST(ScriptCheckTest, NewCommandsRejectBadArguments) {
    eng::Log::SetEcho(false);
    Scene scene;
    InputCollector input;
    eng::ScriptRunner runner(scene, input);
    std::string error;
    EXPECT_TRUE(
        runner.Parse("focus-lost\nfocus-gained\nkey-down f11\nkey-up p\nset-slider MusicVolume 35\n", "s", error))
        << error;
    for (const char* bad : {"focus-lost now", "key-down q", "set-slider MusicVolume", "set-slider M loud"}) {
        EXPECT_FALSE(runner.Parse(bad, "s", error)) << bad;
        EXPECT_NE(error.find("s:1:"), std::string::npos) << error;
    }
}

}  // namespace
