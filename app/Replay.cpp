// Replaying a recording, and packing a bug report.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Runs.h"
#include "game/launch/Launch.h"
#include "game/presentation/Settings.h"
#include "game/scene/GameDump.h"
#include "game/scene/LoadingScene.h"
#include "game/services/ServicesConsole.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Utf8.h"
#include "platform/input/Script.h"
#include "platform/replay/BugReport.h"
#include "platform/replay/Folder.h"
#include "platform/replay/Replayer.h"
#include "platform/scene/StateDump.h"
#include "platform/services/LocalGameServices.h"
#include "platform/store/Prefs.h"
#include "platform/window/Window.h"

// Plays a recorded run again in the real game scenes, and packs a save folder's recording and save
// into a report archive. RunReplay loads the recording first, then puts seeds, log, store and
// clock back to what the header holds, and only then loads the first scene, since the scenes start
// from that state. The replayer drives the frames, without a window or inside one, and notes the
// first frame that went another way. Prefs, GameServices and the Replayer are given pointers to
// locals of RunReplay, so they are detached before it returns. ReportBug shares none of this
// state.
extern const char* const kTobinBuildId;

void AddGameScenes(eng::SceneDirector& director, Running& running) {
    director.Add("Loading", [](eng::Scene& scene, const eng::SceneDirector::Progress&) { BuildLoadingScene(scene); });
    // The builder keeps a reference, so running must live as long as the director can still build
    // this scene.
    director.Add("Game", [&running](eng::Scene& scene, const eng::SceneDirector::Progress& progress) {
        running.game = BuildGameScene(scene, progress);
    });
}

// Joins version and build id with a plus sign, so "1.2" and "abc" give "1.2+abc"; an empty id adds
// nothing. RunReplay hands the result to the replayer's Load along with the file.
std::string RecordingVersion() {
    std::string v = TOBIN_VERSION;
    if (kTobinBuildId[0] != '\0') v += std::string("+") + kTobinBuildId;
    return v;
}

namespace {

int Refuse(const std::string& message) {
    std::fprintf(stderr, "tobin: %s\n", eng::utf8::Printable(message).c_str());
    return 2;
}

// The store the recorded run found, in memory: a replay never touches the player's save.
std::unique_ptr<eng::KeyValueStore> StoreAsRecorded(const eng::replay::Header& h) {
    auto store = eng::KeyValueStore::InMemory();
    // Lives to the end of the function, so it ends after the return value is made. It was given
    // the store object on the heap, which stays in place when the pointer is handed out.
    eng::KeyValueStore::Batch batch(*store);
    for (const eng::KeyValueStore::Entry& e : h.store) {
        if (e.isInt)
            store->SetInt(e.key, static_cast<int>(e.number));
        else
            store->SetString(e.key, e.text);
    }
    return store;
}

}  // namespace

// Returns 2 when the recording is refused or the dump cannot be written, 1 when the replay
// diverged and nothing else failed, and otherwise the window's code, or 0 when headless.
int RunReplay(const ReplayOptions& o) {
    eng::SceneDirector director;
    Running running{director, {}};
    // The game's own recorded commands (set, place-mouse), checked and run as a script runs them.
    eng::InputCollector unused;
    eng::ScriptRunner commands(director, unused);
    // Looks up the launch at each call, because no scene has been built when the commands are
    // added.
    AddGameScriptCommands(commands, [&running] { return running.launch(); });

    eng::replay::Replayer replayer;
    std::string error;
    // Recorded commands are checked here, before any global state is changed, so a refusal can
    // return without undoing anything.
    if (!replayer.Load(
            o.file, RecordingVersion(),
            [&commands](const std::vector<std::string>& words) { return commands.CheckRecordedCommand(words); }, error))
        return Refuse(error);
    const eng::replay::Header& h = replayer.GetHeader();

    // Everything the run found when it began, as it found it.
    eng::Random::Seed(h.seed);
    eng::CryptoSource::UseSeeded(h.cryptoSeed);
    eng::Log::Clear();
    for (const std::string& line : h.startLog) eng::Log::Remember(line);
    std::unique_ptr<eng::KeyValueStore> store = StoreAsRecorded(h);
    eng::Prefs::Use(store.get());
    eng::LocalGameServices services(GameServicesConsole(), "", h.servicesOffline);
    services.signInFromRecording = [&replayer] { return replayer.TakeSignIn(); };
    std::int64_t lastClock = kHeadlessEpoch;
    if (h.gameClock) {
        // The clock follows game time in whole seconds: 12.7 s into a scene reads kHeadlessEpoch +
        // 12, and before there is a scene it reads kHeadlessEpoch.
        services.SetClock([&director] {
            return kHeadlessEpoch + (director.HasScene() ? static_cast<std::int64_t>(director.Current().Time()) : 0);
        });
    } else {
        // Each reading takes the next recorded one. When there is none, the last value is
        // repeated, starting from kHeadlessEpoch.
        services.SetClock([&replayer, &lastClock] {
            lastClock = replayer.TakeClock().value_or(lastClock);
            return lastClock;
        });
    }
    eng::GameServices::Use(&services);

    AddGameScenes(director, running);
    director.SetScreenSize(h.screenW, h.screenH);
    director.SetLockstep(h.lockstep);
    director.SetHeld(true);
    director.Load("Loading");
    replayer.director = &director;
    replayer.runCommand = [&commands](const std::vector<std::string>& words) { commands.RunRecordedCommand(words); };
    eng::replay::Replayer::SetPlaying(&replayer);

    int code = 0;
    if (o.headless) {
        // The condition does the work: each call plays one frame until the replayer reports that
        // there are no more.
        while (replayer.PlayFrame()) {
        }
    } else {
        eng::WindowOptions w;
        w.width = h.screenW;
        w.height = h.screenH;
        w.title = "Tobin to Mars (replay)";
        w.replay = &replayer;
        code = eng::RunWindow(director, w);
    }
    std::string why;
    // The dump is written only after a run that ended with code 0; the checks before the write
    // keep a failed window from leaving a file.
    if (code == 0 && !o.dump.empty() &&
        !eng::WriteTextFile(o.dump, DumpGameState(director.Current(), running.launch()) + "\n", why)) {
        std::fprintf(stderr, "tobin: cannot write '%s': %s\n", eng::utf8::Printable(o.dump).c_str(),
                     eng::utf8::Printable(why).c_str());
        code = 2;
    }
    eng::replay::Replayer::SetPlaying(nullptr);
    const char* how = h.kind == "window" ? "in a window" : h.kind == "autopilot" ? "by the autopilot" : "headless";
    std::fprintf(stderr, "tobin: replayed %llu frames of a run recorded %s (time steps %.1f-%.1f ms)\n",
                 static_cast<unsigned long long>(replayer.FramesPlayed()), how, replayer.ShortestDt() * 1000.0,
                 replayer.LongestDt() * 1000.0);
    // Both conditions matter: a replay stopped early, before the last recorded frame, says nothing
    // about how the recording ends.
    if (replayer.CutOff() && replayer.FramesPlayed() == replayer.FramesInRecording())
        std::fprintf(stderr,
                     "tobin: the recording stops after frame %llu without its end: the run was cut off there "
                     "(killed, or the game stopped); replayed up to there\n",
                     static_cast<unsigned long long>(replayer.FramesPlayed()));
    // Frame 0 stands for no divergence. An earlier failure code is kept, so 1 is returned only
    // where the result would have been 0.
    if (replayer.FirstDivergence() != 0) {
        std::fprintf(stderr, "tobin: the replay went another way than the recorded run at frame %llu: %s\n",
                     static_cast<unsigned long long>(replayer.FirstDivergence()),
                     eng::utf8::Printable(replayer.DivergenceNote()).c_str());
        if (code == 0) code = 1;
    }
    eng::Prefs::Use(nullptr);
    eng::GameServices::Use(nullptr);
    return code;
}

int ReportBug(const std::string& saveDir) {
    namespace fs = std::filesystem;
    const std::vector<std::string> runs = eng::replay::ListRecordings(eng::replay::RecordingsFolder(saveDir));
    // Takes the last name in the list, or an empty path when there are no recordings.
    const std::string recording =
        runs.empty() ? "" : (fs::path(eng::replay::RecordingsFolder(saveDir)) / runs.back()).string();
    std::vector<eng::KeyValueStore::Entry> entries;
    std::string error;
    const std::string save = (fs::path(saveDir) / "save.db").string();
    std::error_code ec;
    // With an error code, exists does not throw, so a path that cannot be examined counts as no
    // save. An unreadable save only prints a warning, and packing goes on.
    if (fs::exists(save, ec) && !eng::KeyValueStore::ReadEntries(save, entries, error))
        std::fprintf(stderr, "tobin: the save cannot be read as a store (%s); packed as it is\n", error.c_str());
    if (recording.empty() && !fs::exists(save, ec)) {
        std::fprintf(stderr, "tobin: nothing to report in '%s': no recording and no save\n",
                     eng::utf8::Printable(saveDir).c_str());
        return 1;
    }
    const std::string path = eng::replay::NewReportPath(saveDir);
    if (!eng::replay::WriteTar(path, eng::replay::BugReportItems(saveDir, recording, entries, Settings::kKeyPrefix),
                               error)) {
        std::fprintf(stderr, "tobin: %s\n", eng::utf8::Printable(error).c_str());
        return 1;
    }
    // Only the path goes to stdout, while messages go to stderr, so a caller can capture the path
    // alone.
    std::printf("%s\n", path.c_str());
    return 0;
}
