#pragma once
// The state dump of the game scene as one JSON object, and the script commands that only the game
// knows (set a record field, place the mouse).
#include <functional>
#include <string>

#include "platform/input/Script.h"
#include "platform/scene/Scene.h"

class Launch;

// `launch` is the game scene's controller, or nullptr while another scene (loading) runs.
std::string DumpGameState(eng::Scene& scene, Launch* launch);
// `running` gives the game scene's controller once it runs (nullptr before).
void AddGameScriptCommands(eng::ScriptRunner& runner, std::function<Launch*()> running);
