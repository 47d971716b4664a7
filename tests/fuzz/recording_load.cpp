// A recording from outside, with every command the game records: any bytes are either refused with a
// message, or accepted and played to their end into a scene; never a crash, a hang or a sanitizer
// report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/scene/GameDump.h"
#include "platform/core/Bytes.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Script.h"
#include "platform/replay/Replayer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDirector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Log::SetEcho(false);
    // A small scene of its own for each input: what a replay does to it is the point, not the game.
    eng::Scene scene;
    scene.Create("button");
    scene.Begin();
    eng::SceneDirector director;
    director.Adopt(scene);
    eng::InputCollector input;
    eng::ScriptRunner commands(scene, input);
    AddGameScriptCommands(commands, [] { return nullptr; });
    eng::replay::Replayer replayer;
    std::string error;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Half the inputs get their blocks' checksums put right, so that the fuzzer gets past them to the
    // records behind (the other half tries the checksums themselves).
    if (size > 0 && (data[size - 1] & 1)) {
        for (std::size_t at = eng::replay::kMagic.size(); at + 8 <= bytes.size();) {
            std::uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
            if (length > bytes.size() - at - 8) break;
            const std::uint32_t crc = eng::Crc32(std::string_view(bytes).substr(at + 8, length));
            for (int i = 0; i < 4; ++i) bytes[at + 4 + i] = static_cast<char>(crc >> (8 * i));
            at += 8 + length;
        }
    }
    const auto check = [&commands](const std::vector<std::string>& w) { return commands.CheckRecordedCommand(w); };
    if (!replayer.LoadBytes(bytes, "fuzz.rec", "fuzz", check, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    replayer.director = &director;
    replayer.runCommand = [&commands](const std::vector<std::string>& w) { commands.RunRecordedCommand(w); };
    // Frames are played at a capped count: a repeat record may ask for billions of them.
    for (int frames = 0; frames < 2000 && replayer.PlayFrame(); ++frames) {
    }
    eng::Log::Clear();
    return 0;
}
