#pragma once
// Sound: music players, one-shot effects, looping effect voices, two volumes and a global pause,
// all mixed into one mono stream at 44100 Hz. Clips are synthesised at start (no sound files; see
// platform/audio/). A headless run opens no device and mixes nothing, but keeps the same state:
// what plays, what loops, what is paused.
//
// Threads: the game thread calls everything here; the audio device's thread only calls Mix. They
// meet under one lock, held by the device for one buffer's mix (well under a millisecond) and by
// the game for a few assignments; the mix itself allocates nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace eng {

namespace audio {
struct Mixer;
}
class Audio;

// A mono clip of 16-bit samples (full scale 32767), half the memory of floats and more than the ear
// can tell. A clip may be made on first need: it knows its length at once, and its samples come
// when Audio::Prepare renders them (a window does that when the clip first plays; a headless run,
// which mixes nothing, never does). Until then it plays as silence that waits at its start.
class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;

    AudioClip() = default;
    // From samples in -1..1 (beyond is clipped).
    AudioClip(std::string clipName, int rate, const std::vector<float>& samples);
    // `frames` samples that `render` makes (in -1..1) when first needed.
    static AudioClip Deferred(std::string clipName, int rate, std::size_t frames,
                              std::function<std::vector<float>()> render);

    std::size_t Frames() const { return frames_; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames_) / sampleRate : 0.0; }
    // Sample i in -1..1 (0 while not rendered yet). Reading a clip while another thread renders it
    // is Audio's business: use Audio::Prepare first.
    float Sample(std::size_t i) const { return i < samples_.size() ? samples_[i] * kScale : 0.0f; }
    std::vector<float> Floats() const;
    bool Ready() const { return samples_.size() == frames_; }

    static constexpr float kFullScale = 32767.0f;
    static constexpr float kScale = 1.0f / kFullScale;

private:
    friend struct audio::Mixer;
    friend class Audio;
    std::size_t frames_ = 0;
    std::vector<std::int16_t> samples_;
    std::function<std::vector<float>()> render_;
    bool rendering_ = false;  // guarded by the audio lock
};

// Plays one clip at a time. `clip` and `loop` are read when Play is called.
class MusicPlayer : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = true;

    // From the start of `clip`. What played before crossfades into it over a few milliseconds.
    void Play();
    // Fades out over a few milliseconds (no click).
    void Stop();
    // True from Play until Stop, or until a clip that does not loop has played to its end.
    bool IsPlaying() const;
    // The sample the next mix starts at.
    std::size_t Cursor() const;

    void OnAttached() override;
    void OnDestroyed() override;

private:
    friend struct audio::Mixer;
    // The mixer's view, guarded by the audio lock: what plays, and what fades out after a Stop.
    struct Voice {
        const AudioClip* clip = nullptr;
        std::size_t cursor = 0;
        bool loop = false;
        bool active = false;
        float fade = 1;  // 0..1: rises as a clip fades in, falls as it fades out
    };
    Voice current_, fading_;
};

// A looping effect voice that is switched on and off (the rocket packs while they push). It fades
// in and out over a few milliseconds, and goes on where it stopped, so switching makes no click.
class EffectLoop : public Component {
public:
    const AudioClip* clip = nullptr;
    float gain = 1;

    void SetOn(bool on);
    bool IsOn() const { return on_; }

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDestroyed() override;

private:
    friend struct audio::Mixer;
    bool on_ = false;
    // The mixer's view, guarded by the audio lock.
    bool mixOn_ = false;
    float level_ = 0;
    std::size_t cursor_ = 0;
};

class Audio {
public:
    // Headroom: music and a few effects at full scale together stay clear of the limit.
    static constexpr float kMasterGain = 0.8f;
    // Every gain change (volume, pause, a stopped clip, a loop voice) takes this many samples
    // (about 6 ms): quick to the ear and too slow to click.
    static constexpr std::size_t kRampSamples = 256;

    // The engine's global pause: silences music and effects together. Everything holds its place
    // and goes on from there when the pause ends.
    static void SetPaused(bool paused);
    static bool Paused();

    // Volumes 0..1 (outside values are clamped, a NaN is ignored). They ramp over a few
    // milliseconds, so a moving slider does not crackle.
    static void SetMusicVolume(float volume);
    static float MusicVolume();
    static void SetEffectsVolume(float volume);
    static float EffectsVolume();

    // Plays a clip once over whatever sounds; several play at once. The same clip asked for twice
    // before it has begun to sound plays once (a handful of coins in one frame is one ring, not a
    // blast). During the global pause nothing starts. The clip must outlive its playing.
    static void PlayEffect(const AudioClip* clip, float gain = 1);
    // The one-shot effects sounding now, of `clip` (or of any clip).
    static int EffectsPlaying(const AudioClip* clip = nullptr);
    static void StopEffects();

    // The next `frames` samples of the whole mix, written over `out`: what the device plays. Tests
    // call it to hear what a window would.
    static void Mix(float* out, std::size_t frames);

    // Renders a clip made on first need, now, on this thread (waiting if another renders it);
    // nothing for a clip that has its samples.
    static void Prepare(const AudioClip& clip);
    // The same on a thread of its own; the clip plays once it is ready.
    static void PrepareSoon(const AudioClip& clip);
    // PrepareSoon for what the music players play (the device calls it once open).
    static void PrepareWhatPlays();
    // Waits for the renders PrepareSoon started (the device's close does).
    static void FinishPreparing();

    // Opens the audio device (window mode); false with a log line when there is none. Once it is
    // open, a clip made on first need is rendered when it starts to play.
    static bool OpenDevice();
    static void CloseDevice();
    static bool DeviceOpen();
};

}  // namespace eng
