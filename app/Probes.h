#pragma once
// Script commands for the reliability tests: they watch and stop the game from inside, so that a
// test can kill it at an exact frame or store write and know every state the save went through.
//
//   probe-save-trace PATH   append to PATH a line {"recordKeys": [...]}, the record's store keys,
//                           then one JSON line per batch commit: {"frame","writes","record"}, the
//                           record as the game holds it, in the store's texts (written before the
//                           commit, so that every save that reaches the disk is in the trace)
//   probe-kill-frame N      SIGKILL the game after frame N has run
//   probe-kill-write N      SIGKILL the game just before its Nth changing store statement
//   probe-stats             print one line to stdout: frame, days, resident memory, scene objects,
//                           and the wall-clock and processor milliseconds since the start
#include <functional>

#include "platform/input/Script.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"

// `scene` gives the scene that is running now (the loading scene, the menu or the game).
void AddProbeCommands(eng::ScriptRunner& runner, const std::function<eng::Scene&()>& scene,
                      const std::function<eng::KeyValueStore*()>& store);
