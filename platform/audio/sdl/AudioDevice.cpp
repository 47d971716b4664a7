// The audio device: SDL pulls the mix from its own thread (see platform/audio/Mixer.cpp).
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <atomic>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr int kDeviceRate = 44100;

// Read by the game thread while the device opens on a thread of its own.
std::atomic<SDL_AudioDeviceID> g_device{0};
bool g_startedAudioSubsystem = false;

void Callback(void* /*user*/, Uint8* stream, int bytes) {
    Audio::Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace

bool Audio::OpenDevice() {
    if (g_device != 0) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Write(std::string("audio: no audio system (") + SDL_GetError() + "); running silent");
            return false;
        }
        g_startedAudioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;  // ~23 ms: short enough for an effect to start on its frame
    want.callback = Callback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, the mixer stays simple.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) {
        Log::Write(std::string("audio: cannot open a device (") + SDL_GetError() + "); running silent");
        if (g_startedAudioSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            g_startedAudioSubsystem = false;
        }
        return false;
    }
    Log::Write(std::string("audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    SDL_PauseAudioDevice(g_device, 0);
    // What plays already (the menu's music) is rendered now that something will hear it.
    PrepareWhatPlays();
    return true;
}

void Audio::CloseDevice() {
    FinishPreparing();
    if (g_device != 0) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
    }
    if (g_startedAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_startedAudioSubsystem = false;
    }
}

bool Audio::DeviceOpen() { return g_device != 0; }

}  // namespace eng
