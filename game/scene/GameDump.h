#pragma once
// The state dump of the game scene as one JSON object, and the script commands that only the game
// knows (set a record field, place the mouse).
#include <string>

#include "platform/Scene.h"
#include "platform/Script.h"

class Launch;

std::string DumpGameState(eng::Scene& scene, Launch& launch);
void AddGameScriptCommands(eng::ScriptRunner& runner, Launch& launch);
