#pragma once
// What the command line's runs share: the two scenes, the game scene's controller while it runs,
// the version a recording is made by, and the replay and bug-report runs (Replay.cpp).
#include <cstdint>
#include <string>

#include "game/scene/GameScene.h"
#include "platform/scene/SceneDirector.h"

// The game scene's controller while the game scene runs; nullptr while loading.
struct Running {
    eng::SceneDirector& director;
    GameSceneRefs game;
    Launch* launch() { return director.HasScene() && director.Current().Name() == "Game" ? game.launch : nullptr; }
};

// The loading scene, which loads the game scene.
void AddGameScenes(eng::SceneDirector& director, Running& running);

// A headless run keeps time by its frames, so unlock and score times repeat with the run: they
// count from 1 January 2026 (00:00 UTC) in game seconds.
inline constexpr std::int64_t kHeadlessEpoch = 1767225600;

// The build's version and, where it was built from a git checkout, its commit: a recording replays
// only in the build that made it.
std::string RecordingVersion();

struct ReplayOptions {
    std::string file;
    bool headless = false;
    std::string dump;  // the state at the end, as a script's `dump` writes it
};
// Replays a recording; the exit code: 0, 1 when the replay went another way than the recorded run,
// 2 when the file cannot be replayed (or, in a window, there is no screen).
int RunReplay(const ReplayOptions& options);

// Packs the newest recording, the save, the settings and the log into one archive in the save
// folder and prints its path; 1 when there is nothing to pack or it cannot be written.
int ReportBug(const std::string& saveDir);
