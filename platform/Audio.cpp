/*
 * Mixes the attached music players into one mono float stream that SDL pulls through a callback.
 * Players join a shared list when attached and leave it when destroyed; Play and Stop just set a
 * flag and a cursor, which the next callback acts on. One mutex guards that list and state, while
 * pause and the volumes are atomics that can change without waiting for a mix.
 */
#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/Log.h"

namespace eng {
namespace {

constexpr int kDeviceRate = 44100;
// A little headroom: music and a jingle at full scale together must not clip.
constexpr float kMasterVolume = 0.8f;

// Guards the players list and each player's play state against the device's callback. The
// callback only holds it while it mixes one buffer (a few hundred microseconds at most).
std::mutex& AudioMutex() {
    static std::mutex m;
    return m;
}

std::atomic<bool> g_paused{false};
std::atomic<float> g_musicVolume{1.0f};
std::atomic<float> g_effectsVolume{1.0f};
SDL_AudioDeviceID g_device = 0;
bool g_startedAudioSubsystem = false;

void Callback(void* /*user*/, Uint8* stream, int bytes) {
    float* out = reinterpret_cast<float*>(stream);
    // Mono output makes a frame one float: 4096 bytes are 1024 frames.
    std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float);
    // Mix adds to the buffer, so it must start at zero; the paused return below also relies on
    // this for silence.
    std::fill(out, out + frames, 0.0f);
    // Returning before any Mix leaves the cursors alone, so music resumes where it stopped.
    if (g_paused.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(AudioMutex());
    const float music = kMasterVolume * g_musicVolume.load(std::memory_order_relaxed);
    for (MusicPlayer* p : Audio::Players()) p->Mix(out, frames, music);
    for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// MusicPlayer

void MusicPlayer::Play() {
    // Playing again while already playing restarts the clip from its first sample.
    std::lock_guard<std::mutex> lock(AudioMutex());
    cursor_ = 0;
    playing_ = true;
}

void MusicPlayer::Stop() {
    std::lock_guard<std::mutex> lock(AudioMutex());
    playing_ = false;
    cursor_ = 0;
}

// Takes no lock itself: the callback already holds AudioMutex, which is not recursive.
bool MusicPlayer::Mix(float* out, std::size_t frames, float volume) {
    if (!playing_ || Audio::Paused()) return false;
    const AudioClip* c = clip;
    if (!c || c->samples.empty()) {
        // A player without samples is switched off, so a clip assigned later needs a new Play.
        playing_ = false;
        return false;
    }
    const std::vector<float>& s = c->samples;
    std::size_t i = 0;
    while (i < frames) {
        // With 1024 frames and a looping clip of 1500 samples, the second buffer takes the last
        // 476 samples, wraps, then takes 548 from the start.
        if (cursor_ >= s.size()) {
            if (!loop) {
                playing_ = false;
                cursor_ = 0;
                break;
            }
            cursor_ = 0;
        }
        // The longest run that fits both buffer and clip; it is at least 1, so the loop always
        // advances.
        std::size_t n = std::min(frames - i, s.size() - cursor_);
        for (std::size_t k = 0; k < n; ++k) out[i + k] += s[cursor_ + k] * volume;
        cursor_ += n;
        i += n;
    }
    // A clip that ends exactly at the buffer's end has finished too.
    if (playing_ && !loop && cursor_ >= s.size()) {
        playing_ = false;
        cursor_ = 0;
    }
    return i > 0;
}

void MusicPlayer::OnAttached() {
    std::lock_guard<std::mutex> lock(AudioMutex());
    Audio::Players().push_back(this);
}

void MusicPlayer::OnDestroyed() {
    // Waits for a mix in progress; once the pointer is erased, the callback can no longer reach
    // this player.
    std::lock_guard<std::mutex> lock(AudioMutex());
    auto& v = Audio::Players();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    playing_ = false;
}

// ------------------------------------------------------------------------------------------------
// Audio

void Audio::SetPaused(bool paused) { g_paused.store(paused); }
bool Audio::Paused() { return g_paused.load(); }

void Audio::SetMusicVolume(float volume) { g_musicVolume.store(std::clamp(volume, 0.0f, 1.0f)); }
void Audio::SetEffectsVolume(float volume) { g_effectsVolume.store(std::clamp(volume, 0.0f, 1.0f)); }
float Audio::MusicVolume() { return g_musicVolume.load(); }
float Audio::EffectsVolume() { return g_effectsVolume.load(); }

// Returns the list unlocked, so hold AudioMutex while using it.
std::vector<MusicPlayer*>& Audio::Players() {
    static std::vector<MusicPlayer*> players;
    return players;
}

bool Audio::OpenDevice() {
    if (g_device != 0) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Write(std::string("audio: no audio system (") + SDL_GetError() + "); running silent");
            return false;
        }
        // Remembered so that closing shuts down the audio subsystem only if it was started here.
        g_startedAudioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;  // ~23 ms: short enough for a jingle to start on its frame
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
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void Audio::CloseDevice() {
    if (g_device != 0) {
        // Closing waits for a running callback, so calling this with AudioMutex held could
        // deadlock.
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
    }
    if (g_startedAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_startedAudioSubsystem = false;
    }
}

}  // namespace eng
