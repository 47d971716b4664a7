// The script parser with every command of the game: any text is either refused with a message that
// names a line and stays one printable line, or accepted; never a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/scene/GameDump.h"
#include "game/scene/GameScene.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Script.h"
#include "platform/scene/Scene.h"

namespace {
struct Game {
    eng::Scene scene;
    GameSceneRefs refs;
    eng::InputCollector input;
    eng::ScriptRunner runner{scene, input};
    Game() {
        eng::Log::SetEcho(false);
        scene.SetScreenSize(640, 1136);
        refs = BuildGameScene(scene);
        AddGameScriptCommands(runner, [this]() { return refs.launch; });
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();  // kept for the whole run; parsing runs nothing
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!game->runner.Parse(text, "fuzz.txt", error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
