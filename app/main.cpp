// Tobin to Mars: the command line, then the window or the headless script runner.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/Bench.h"
#include "app/Probes.h"
#include "app/Runs.h"
#include "game/autopilot/Autopilot.h"
#include "game/launch/Launch.h"
#include "game/scene/GameDump.h"
#include "game/scene/GameScene.h"
#include "game/scene/IconArt.h"
#include "game/scene/LoadingScene.h"
#include "game/scene/Tuning.h"
#include "game/services/ServicesConsole.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Utf8.h"
#include "platform/input/Script.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/replay/Folder.h"
#include "platform/replay/Outside.h"
#include "platform/replay/Recorder.h"
#include "platform/scene/SceneDirector.h"
#include "platform/scene/StateDump.h"
#include "platform/services/LocalGameServices.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"

namespace {

// Turns the command line into one kind of run and returns its exit code. Parse fills an Options or
// stops the program; main sends the bench, replay and bug-report runs off early and sets up seeds,
// recorder, store, services and scene director for the window, the headless script and the
// autopilot. These three share the director, the Running handle and the recorder, whose recording
// begins inside openStore, once the saved data can be read. At the end main closes the recorder
// and clears the shared pointers to its own locals before they are destroyed.
constexpr const char* kUsage =
    "Usage: tobin [options]\n"
    "\n"
    "Opens Tobin to Mars in a window. Options:\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --headless         no window and no audio device; frames of exactly 1/60 s (needs --script)\n"
    "  --script FILE      drive the game from a script of commands (see the README)\n"
    "  --save-dir DIR     where the saved game lives (default: $XDG_DATA_HOME/tobin-to-mars,\n"
    "                     else ~/.local/share/tobin-to-mars)\n"
    "  --seed N           seed the random generators so that a run repeats exactly\n"
    "  --size WxH         screen size in pixels (default 640x1136)\n"
    "  --services MODE    game services: 'local' (default; kept in services.db in the save folder)\n"
    "                     or 'offline' (sign-in is refused, every report fails)\n"
    "  --bench            time frames of the real game offscreen and print the figures\n"
    "  --bench-items N    with --bench: N times the sky's items (copies far above the flight)\n"
    "  --bench-part NAME  with --bench: only one part: flight, large, day, field, scaling or idle\n"
    "  --autopilot        play whole games headless, one line a day (needs --save-dir and --seed)\n"
    "  --days N           days the autopilot plays at most, 1-1000 (default 40)\n"
    "  --strategy NAME    the autopilot's shopping: greedy (default), band-first or balanced\n"
    "  --hands NAME       the autopilot's hands in flight: quick (default, every frame) or casual\n"
    "                     (a look every 0.25 s, acting 0.2 s later)\n"
    "  --no-steer         the autopilot lets go after the drag: the band's throw alone\n"
    "  --without CARD     the first level of CARD (a card's object name, e.g. BandItem), once the\n"
    "                     autopilot buys it, does nothing: to measure what that level changes\n"
    "  --csv FILE         the autopilot's table of days, one row a day\n"
    "  --dump-dir DIR     the autopilot dumps the state after each flight as DIR/dayN.json\n"
    "  --replay FILE      play a recording of a run again (in a window, or with --headless)\n"
    "  --dump FILE        with --replay: write the state at the end of the replay as JSON\n"
    "  --report-bug       pack the last run's recording, the save, the settings and the log into an\n"
    "                     archive in the save folder and print its path\n";

// What Parse read from the command line, with the defaults for what was not given. An empty string
// stands for "not given" in the text options, and the checks at the end of Parse rely on that.
struct Options {
    bool headless = false;
    bool bench = false;
    bool autopilot = false;
    int days = 40;
    autopilot::Strategy strategy = autopilot::Strategy::Greedy;
    autopilot::Hands hands = autopilot::Hands::Quick;
    bool steer = true;
    std::string without;
    std::vector<std::string> autopilotOnly;  // the autopilot's options given, in order
    std::string csv;
    std::string dumpDir;
    int benchItems = 1;
    std::string benchPart;
    std::string script;
    std::string replay;
    std::string dump;
    bool reportBug = false;
    std::string saveDir;
    // Optional so that a given seed of 0 differs from no seed: the autopilot insists on one, and
    // main draws a random one when there is none.
    std::optional<std::uint32_t> seed;
    bool servicesOffline = false;
    int width = tuning::kDefaultScreenW;
    int height = tuning::kDefaultScreenH;
};

// Returns 2, the code for a run that could not start, so that callers can write `return
// Fail(...)`; in Parse that value fills the optional and stops the program. The message may quote
// the user's own arguments, so it goes through Printable first.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tobin: %s\nTry 'tobin --help'.\n", eng::utf8::Printable(message).c_str());
    return 2;
}

// The files the user asked for (dumps, screenshots, the autopilot's table and dumps). A file that
// cannot be written is said at once, with the system's reason, and the run goes on; it then ends
// with code 2, so that a script or a tool never takes a missing file for a written one.
class OutputFiles {
public:
    void Write(const std::string& path, const std::string& text) {
        std::string error;
        if (!eng::WriteTextFile(path, text, error)) Failed(path, error);
    }
    // Also called directly where something else did the writing: a screenshot's PNG or the
    // autopilot's dump folder.
    void Failed(const std::string& path, const std::string& reason) {
        std::fprintf(stderr, "tobin: cannot write '%s': %s\n", eng::utf8::Printable(path).c_str(),
                     eng::utf8::Printable(reason).c_str());
        failed_ = true;
    }
    // The run's code, once it is over.
    int Code(int runCode) const { return failed_ ? 2 : runCode; }

private:
    // Once set it stays set: a later file that is written well does not hide an earlier failure.
    bool failed_ = false;
};

// A whole number on the command line: decimal digits only, nothing before or after them (no sign,
// no spaces), and within [min, max].
std::optional<unsigned long long> WholeNumberArg(std::string_view text, unsigned long long min,
                                                 unsigned long long max) {
    // Twenty digits are the longest a 64-bit number can have. Leading zeros are accepted and count
    // towards that length, so "007" is 7.
    if (text.empty() || text.size() > 20) return std::nullopt;
    unsigned long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying. With max 1000, "1000" passes its last step as 100 > (1000 - 0)
        // / 10 is false, while "1001" stops there as 100 > (1000 - 1) / 10 = 99. The subtraction
        // is unsigned, so max must be at least 9; the callers here pass 100 or more.
        if (value > (max - digit) / 10) return std::nullopt;  // past max, and so never wraps
        value = value * 10 + digit;
    }
    if (value < min) return std::nullopt;
    return value;
}

// A variable that is set but empty counts as unset. With HOME=/home/sam and no XDG_DATA_HOME the
// folder is /home/sam/.local/share/tobin-to-mars; with neither, it is tobin-to-mars under the
// current directory.
std::string DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tobin-to-mars";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tobin-to-mars";
    return "tobin-to-mars";
}

// Parses the command line; returns an exit code when the program should stop now.
std::optional<int> Parse(int argc, char** argv, Options& o) {
    // Each option is checked as it is read, then the combinations once all are known, so the
    // options may come in any order. When an option with a value is repeated, the last one holds.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option. The argument is taken as it stands, even if it begins with
        // dashes; false means the command line ended.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // Acts at once, before the rest is read: `--help --bogus` prints the help and returns 0,
        // while `--bogus --help` fails on the first word.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tobin %s\n", TOBIN_VERSION);
            return 0;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--days") {
            // The name is noted as typed, so that the check after the loop can say which option
            // needs --autopilot.
            o.autopilotOnly.push_back(a);
            if (!value(v)) return Fail("--days needs a number");
            auto n = WholeNumberArg(v, 1, 1000);
            if (!n) return Fail("--days needs a whole number 1-1000, not '" + v + "'");
            o.days = static_cast<int>(*n);
        } else if (a == "--strategy") {
            o.autopilotOnly.push_back(a);
            // A known name is written straight into o.strategy; when the value is missing, v is
            // still empty and the message shows ''.
            if (!value(v) || !autopilot::StrategyFromName(v, o.strategy))
                return Fail("--strategy needs greedy, band-first or balanced, not '" + v + "'");
        } else if (a == "--hands") {
            o.autopilotOnly.push_back(a);
            if (!value(v) || !autopilot::HandsFromName(v, o.hands))
                return Fail("--hands needs quick or casual, not '" + v + "'");
        } else if (a == "--no-steer") {
            o.autopilotOnly.push_back(a);
            o.steer = false;
        } else if (a == "--without") {
            o.autopilotOnly.push_back(a);
            if (!value(o.without) || o.without.empty()) return Fail("--without needs a card's name");
        } else if (a == "--csv") {
            o.autopilotOnly.push_back(a);
            if (!value(o.csv) || o.csv.empty()) return Fail("--csv needs a file");
        } else if (a == "--dump-dir") {
            o.autopilotOnly.push_back(a);
            if (!value(o.dumpDir) || o.dumpDir.empty()) return Fail("--dump-dir needs a folder");
        } else if (a == "--bench-items") {
            if (!value(v)) return Fail("--bench-items needs a number");
            auto n = WholeNumberArg(v, 1, 100);
            if (!n) return Fail("--bench-items needs a whole number 1-100, not '" + v + "'");
            o.benchItems = static_cast<int>(*n);
        } else if (a == "--bench-part") {
            if (!value(v) || !IsBenchPart(v))
                return Fail("--bench-part needs " + BenchPartNames() + ", not '" + v + "'");
            o.benchPart = v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return Fail("--script needs a file");
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return Fail("--replay needs a recording");
        } else if (a == "--dump") {
            if (!value(o.dump) || o.dump.empty()) return Fail("--dump needs a file");
        } else if (a == "--report-bug") {
            o.reportBug = true;
        } else if (a == "--save-dir") {
            if (!value(o.saveDir) || o.saveDir.empty()) return Fail("--save-dir needs a folder");
        } else if (a == "--seed") {
            if (!value(v)) return Fail("--seed needs a number");
            auto n = WholeNumberArg(v, 0, 0xFFFFFFFFull);
            if (!n) return Fail("--seed needs a whole number 0-4294967295, not '" + v + "'");
            // The range check above makes the cast exact: 4294967295 is the largest 32-bit value.
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (a == "--size") {
            if (!value(v)) return Fail("--size needs WxH");
            // Splits at the first x of either case: "640x1136" gives "640" and "1136". In
            // "10x20x30" the second part is "20x30", which WholeNumberArg refuses, and "640x"
            // leaves an empty part, refused too.
            const std::size_t x = v.find_first_of("xX");
            std::optional<unsigned long long> w, h;
            if (x != std::string::npos) {
                w = WholeNumberArg(std::string_view(v).substr(0, x), 64, 8192);
                h = WholeNumberArg(std::string_view(v).substr(x + 1), 64, 8192);
            }
            // Without an x neither number was set, so one test covers a missing separator and a
            // bad or out-of-range side.
            if (!w || !h) return Fail("--size needs WxH in pixels, each 64-8192, e.g. 640x1136, not '" + v + "'");
            o.width = static_cast<int>(*w);
            o.height = static_cast<int>(*h);
        } else if (a == "--services") {
            if (!value(v) || (v != "local" && v != "offline")) return Fail("--services needs 'local' or 'offline'");
            o.servicesOffline = v == "offline";
        } else {
            return Fail("unknown option '" + a + "'");
        }
    }
    if (o.benchItems != 1 && !o.bench) return Fail("--bench-items runs only with --bench");
    if (!o.benchPart.empty() && !o.bench) return Fail("--bench-part runs only with --bench");
    // Comes before the check of autopilotOnly, and returns, so that check is reached only when
    // --autopilot was not given.
    if (o.autopilot) {
        if (o.headless || !o.script.empty() || !o.replay.empty() || o.reportBug)
            return Fail("--autopilot runs on its own, without --headless, --script, --replay or --report-bug");
        if (o.saveDir.empty()) return Fail("--autopilot needs --save-dir DIR");
        if (!o.seed) return Fail("--autopilot needs --seed N");
        return std::nullopt;
    }
    // Names the first such option: `--days 5 --csv t.csv` alone reports --days.
    if (!o.autopilotOnly.empty()) return Fail(o.autopilotOnly.front() + " goes with --autopilot");
    if (o.reportBug) {
        if (o.headless || !o.script.empty() || !o.replay.empty() || !o.dump.empty())
            return Fail("--report-bug runs on its own (with --save-dir at most)");
        return std::nullopt;
    }
    if (!o.dump.empty() && o.replay.empty()) return Fail("--dump goes with --replay (a script writes its own)");
    if (!o.replay.empty()) {
        // A replay takes its input and seeds from the recording, so a second source for either is
        // refused. Returning here lets --replay go with --headless and no script, which the next
        // check would refuse.
        if (!o.script.empty() || o.seed) return Fail("--replay takes no --script or --seed: the recording has them");
        return std::nullopt;
    }
    // This check and the next tie the two options together: past them, a headless run has a script
    // and a window run has none.
    if (o.headless && o.script.empty()) return Fail("--headless needs --script FILE");
    if (!o.headless && !o.script.empty()) return Fail("--script runs only with --headless");
    return std::nullopt;
}

int RunHeadless(const Options& o, eng::SceneDirector& director, Running& running,
                const std::function<void()>& openStore, const std::function<eng::KeyValueStore*()>& store,
                eng::replay::Recorder& recorder) {
    // The script is read and parsed before openStore is called, so a missing file or a mistake in
    // it ends the run with the save folder untouched.
    std::string text;
    std::string error;
    if (!eng::ReadScriptFile(o.script, text, error)) return Fail(error);

    eng::InputCollector input;
    eng::ScriptRunner runner(director, input);
    // Passed as a function, not a pointer: there is no Launch until the game scene runs, so it has
    // to be looked up when a command needs it.
    AddGameScriptCommands(runner, [&running] { return running.launch(); });
    // The store is passed as a getter for the same reason: at this point openStore has not run and
    // the pointer is still null.
    AddProbeCommands(
        runner, [&director]() -> eng::Scene& { return director.Current(); }, store);
    if (!runner.Parse(text, o.script, error)) {
        std::fprintf(stderr, "tobin: %s\n", error.c_str());
        return 2;
    }
    // Swapping with a temporary gives the memory back at once, where clear() may keep the capacity
    // for the rest of the run.
    std::string().swap(text);  // the checked script is held by the runner in its own form
    // Only a script that makes sense touches the saved game.
    openStore();
    runner.recorder = &recorder;
    // Headless frames take no real time: the load's progress moves one step a frame, so that a
    // script sees the same frames on every run.
    director.SetLockstep(true);
    director.Load("Loading");
    std::unique_ptr<eng::OffscreenRenderer> offscreen;
    // Gives nullptr while the loading scene is up, so the camera is asked for anew each time.
    runner.mainCamera = [&]() -> eng::Camera* {
        Launch* launch = running.launch();
        return launch && launch->MainCam ? launch->MainCam->Get<eng::Camera>() : nullptr;
    };
    OutputFiles outputs;
    // These handlers hold this function's locals by reference, so they may be called only while
    // Run is on the stack.
    runner.onDump = [&](const std::string& path) {
        outputs.Write(path, DumpGameState(director.Current(), running.launch()) + "\n");
    };
    runner.onScreenshot = [&](const std::string& path) {
        eng::Scene& scene = director.Current();
        // The renderer is made at the first screenshot, so a script that takes none never pays for
        // it. It is kept for later ones and made again only when the scene's width or height has
        // changed.
        if (!offscreen || offscreen->Width() != scene.ScreenWidth() || offscreen->Height() != scene.ScreenHeight())
            offscreen = std::make_unique<eng::OffscreenRenderer>(scene.ScreenWidth(), scene.ScreenHeight());
        offscreen->Draw(scene);
        std::string reason;
        if (!offscreen->SavePng(path, reason)) outputs.Failed(path, reason);
    };
    // The scene is paused as when a player leaves, and the recorder is told, so that the recording
    // holds the pause as well.
    runner.onQuit = [&]() {
        director.Current().SendAppPaused(true);
        recorder.AppPaused(true);
    };
    // Run is an argument, so it finishes before Code looks at the failures; a file that failed
    // during the run therefore turns its code into 2.
    return outputs.Code(runner.Run());
}

int RunAutopilot(const Options& o, eng::SceneDirector& director, Running& running, eng::replay::Recorder& recorder) {
    autopilot::Options options;
    options.days = o.days;
    options.strategy = o.strategy;
    options.hands = o.hands;
    options.steer = o.steer;
    options.without = o.without;
    // As in a headless script: the loading screen moves on one step a frame, so a seed repeats.
    director.SetLockstep(true);
    director.Load("Loading");
    autopilot::Autopilot pilot(
        director, [&running] { return running.launch(); }, options);
    pilot.recorder = &recorder;
    OutputFiles outputs;
    // Without --dump-dir no afterFlight handler is set and no state is dumped.
    if (!o.dumpDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.dumpDir, ec);
        // A folder that cannot be made does not stop the games, but the run will end with code 2.
        if (ec) outputs.Failed(o.dumpDir, ec.message());
        pilot.afterFlight = [&](const autopilot::DayRow& row) {
            // Day 3 is written to DIR/day3.json.
            const auto path = std::filesystem::path(o.dumpDir) / ("day" + std::to_string(row.day) + ".json");
            outputs.Write(path.string(), DumpGameState(director.Current(), running.launch()) + "\n");
        };
    }
    const bool ok = pilot.Run(stdout);
    // Leaves the game saved as a player closing the window would.
    director.Current().SendAppPaused(true);
    recorder.AppPaused(true);
    if (!o.csv.empty()) outputs.Write(o.csv, autopilot::Autopilot::Csv(pilot.Rows()));
    // 0 when Run succeeded, 1 when it did not, and 2 in either case if a dump or the table could
    // not be written.
    return outputs.Code(ok ? 0 : 1);
}

// Starts this run's recording in the save folder's replays/ (the newest kept) and its log beside
// the save: what the run finds as it begins goes into the header.
void StartRecording(eng::replay::Recorder& recorder, const Options& o, const std::string& saveDir, std::uint32_t seed,
                    std::uint32_t cryptoSeed) {
    const std::string folder = eng::replay::RecordingsFolder(saveDir);
    eng::replay::Header h;
    h.version = RecordingVersion();
    // Autopilot is tested first because it runs without a window though o.headless is false; the
    // lines below join the two flags for the same reason.
    h.kind = o.autopilot ? "autopilot" : o.headless ? "headless" : "window";
    h.startedAt = static_cast<std::int64_t>(std::time(nullptr));
    h.seed = seed;
    h.cryptoSeed = cryptoSeed;
    h.screenW = o.width;
    h.screenH = o.height;
    h.lockstep = o.headless || o.autopilot;
    h.gameClock = o.headless || o.autopilot;
    h.servicesOffline = o.servicesOffline;
    // Runs in lockstep do not keep time by the machine's clock, so they record 0 here.
    h.tickFrequency = o.headless || o.autopilot ? 0 : eng::FrameClockFrequency();
    // Reads the store through Prefs, so Prefs::Use must have been called before this function. The
    // header needs the values from before the first frame changes them.
    h.store = eng::Prefs::Store().All();
    h.startLog.assign(eng::Log::Recent().begin(), eng::Log::Recent().end());
    std::string error;
    // In a window a block a second, so that a crash loses at most the last second; headless runs
    // go a thousand times faster and write a block every ten seconds of game time.
    const int framesPerBlock = h.lockstep ? 600 : 60;
    if (!recorder.Open((std::filesystem::path(folder) / eng::replay::NewRecordingName()).string(), h, framesPerBlock,
                       error)) {
        // A recording that cannot be opened does not stop the game: the run goes on, and
        // SetRecording is not called.
        std::fprintf(stderr, "tobin: %s; this run is not recorded\n", eng::utf8::Printable(error).c_str());
        return;
    }
    eng::replay::SetRecording(&recorder);
    eng::replay::PruneRecordings(folder);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto code = Parse(argc, argv, o)) return *code;
    if (o.bench) return RunBench(o.width, o.height, o.benchItems, o.benchPart);
    if (!o.replay.empty()) return RunReplay({o.replay, o.headless, o.dump});

    const std::string saveDir = o.saveDir.empty() ? DefaultSaveDir() : o.saveDir;
    // Handled before this run starts a recording, so the newest one in the folder is still the
    // last run's.
    if (o.reportBug) return ReportBug(saveDir);

    // The item kinds' source is a generator too, seeded like the rest, so that a recording of any
    // run can replay it: with the run's seed headless, from the system's randomness otherwise.
    const std::uint32_t seed = o.seed ? *o.seed : std::random_device{}();
    // `--seed 7` gives 7 to both generators in a headless or autopilot run; in a window it seeds
    // only the first, and this one stays random. Both values go into the recording's header.
    const std::uint32_t cryptoSeed = o.seed && (o.headless || o.autopilot) ? *o.seed : std::random_device{}();
    eng::Random::Seed(seed);
    eng::CryptoSource::UseSeeded(cryptoSeed);

    eng::replay::SetSaveFolder(saveDir);
    eng::replay::Recorder recorder;
    // Empty until openStore runs. Declared before the services and the director, so it is
    // destroyed after them.
    std::unique_ptr<eng::KeyValueStore> store;
    // The order matters: the folder must exist before the log and the store are put in it, and
    // Prefs must point at the store before StartRecording copies its contents.
    auto openStore = [&] {
        std::error_code ec;
        std::filesystem::create_directories(saveDir, ec);
        eng::Log::SetFile((std::filesystem::path(saveDir) / "log.txt").string());
        store = std::make_unique<eng::KeyValueStore>((std::filesystem::path(saveDir) / "save.db").string());
        eng::Prefs::Use(store.get());
        StartRecording(recorder, o, saveDir, seed, cryptoSeed);
    };
    // The services open their file at sign-in, in the first frame, after the store.
    eng::LocalGameServices services(GameServicesConsole(), (std::filesystem::path(saveDir) / "services.db").string(),
                                    o.servicesOffline);
    services.onSignIn = [&recorder](const eng::ServicesSignIn& found) { recorder.SignIn(found); };
    eng::GameServices::Use(&services);

    // The game opens on the loading scene, which loads the game scene. Building a scene reads
    // nothing from the store; the game scene's first frame loads the saved game.
    eng::SceneDirector director;
    director.SetScreenSize(o.width, o.height);
    // The scene references start empty. Running keeps a reference to the director, which must
    // outlive it.
    Running running{director, {}};
    AddGameScenes(director, running);

    int code = 0;
    if (o.headless || o.autopilot) {
        // Whole game seconds are added to the epoch: at scene time 90.7 the clock reads 1767225600
        // + 90 = 1767225690. With no scene yet it reads the epoch itself.
        services.SetClock([&director] {
            return kHeadlessEpoch + (director.HasScene() ? static_cast<std::int64_t>(director.Current().Time()) : 0);
        });
    } else {
        // The wall clock, as the run read it, for a replay to read again.
        services.SetClock([&recorder] {
            // Read once, so that the recorded time and the one the game gets are the same even
            // when a second turns over.
            const auto now = static_cast<std::int64_t>(std::time(nullptr));
            recorder.Clock(now);
            return now;
        });
    }
    if (o.autopilot) {
        openStore();
        code = RunAutopilot(o, director, running, recorder);
    } else if (o.headless) {
        // Only this run gets openStore to call by itself, after its script has been checked; the
        // other two open the store first.
        code = RunHeadless(
            o, director, running, openStore, [&store]() { return store.get(); }, recorder);
    } else {
        openStore();
        director.Load("Loading");
        eng::WindowOptions w;
        w.width = o.width;
        w.height = o.height;
        w.recorder = &recorder;
        w.appId = TOBIN_APP_ID;
        // The window's icon: the launcher's, at the size docks and task switchers show.
        constexpr int kWindowIconSize = 128;
        w.icon = DrawGameIcon(kWindowIconSize);
        code = eng::RunWindow(director, w);
    }
    // Reached also when a script was refused and openStore never ran. The recorder is closed
    // first, then the shared pointers are cleared, since they point at locals that end with main.
    recorder.Close();
    eng::replay::SetRecording(nullptr);
    eng::Prefs::Use(nullptr);
    eng::GameServices::Use(nullptr);
    return code;
}
