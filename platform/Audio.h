#pragma once
// Music: one player with a clip, loop flag, play and stop, and a global pause. Clips are synthesised
// at start (no sound files). Headless runs keep the state without an audio device.
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace eng {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
};

class MusicPlayer : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    std::size_t Cursor() const { return cursor_; }

    // Mixes the playing clip into `out` (called by the audio device); false when silent.
    bool Mix(float* out, std::size_t frames, float volume);

    void OnAttached() override;
    void OnDestroyed() override;

private:
    bool playing_ = false;
    std::size_t cursor_ = 0;
};

class Audio {
public:
    // The engine's global pause: silences music and effects together.
    static void SetPaused(bool paused);
    static bool Paused();
    // The player's volumes, 0 (silent) to 1 (full); values outside are clamped. The music volume
    // scales every music player; the effects volume is kept for the sound effects.
    static void SetMusicVolume(float volume);
    static void SetEffectsVolume(float volume);
    static float MusicVolume();
    static float EffectsVolume();
    // The music players of the running scene, for the audio device.
    static std::vector<MusicPlayer*>& Players();
    // Opens the audio device (window mode); false with a log line when there is none.
    static bool OpenDevice();
    static void CloseDevice();
};

}  // namespace eng
