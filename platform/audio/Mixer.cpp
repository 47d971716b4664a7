// The mixer: music players, one-shot effect voices and looping effect voices, each through its
// volume, then the global pause and a soft limit. The audio device calls Audio::Mix from its own
// thread; everything else comes from the game thread. One lock guards the lot.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/core/Math.h"
#include "platform/core/Tasks.h"

namespace eng {
namespace audio {

namespace {

constexpr float kMaster = Audio::kMasterGain;
// Gains move at most this much per sample.
constexpr float kRampStep = 1.0f / static_cast<float>(Audio::kRampSamples);
// The mix is worked in blocks of this many samples; each gain moves linearly across one.
constexpr std::size_t kBlock = 64;
// Enough voices for a shower of coins over a bounce and a purchase.
constexpr std::size_t kEffectVoices = 16;
// Above this level the output bends smoothly toward full scale instead of clipping.
constexpr float kKnee = 0.9f;

struct EffectVoice {
    const AudioClip* clip = nullptr;
    std::size_t cursor = 0;
    float gain = 0;
    bool active = false;
};

float Approach(float from, float to, float maxStep) {
    if (from < to) return std::min(to, from + maxStep);
    return std::max(to, from - maxStep);
}

}  // namespace

struct Mixer {
    std::mutex lock;
    std::condition_variable rendered;  // a clip's render has finished (with `lock`)
    std::vector<std::thread> renders;  // PrepareSoon's threads, guarded by rendersLock
    std::mutex rendersLock;
    std::atomic<bool> paused{false};
    float musicVolume = 1, effectsVolume = 1;             // what the game asked for
    float musicGain = 1, effectsGain = 1, pauseGain = 1;  // where the ramps are
    std::vector<MusicPlayer*> players;
    std::vector<EffectLoop*> loops;
    std::array<EffectVoice, kEffectVoices> voices{};

    static Mixer& Get() {
        static Mixer m;
        return m;
    }
    ~Mixer() { JoinRenders(); }

    // The clips the music players play now.
    std::vector<const AudioClip*> Playing() {
        std::vector<const AudioClip*> out;
        std::lock_guard<std::mutex> guard(lock);
        for (const MusicPlayer* p : players)
            if (p->current_.active && p->current_.clip) out.push_back(p->current_.clip);
        return out;
    }

    void JoinRenders() {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> guard(rendersLock);
            done.swap(renders);
        }
        for (std::thread& t : done) t.join();
    }

    // Adds `clip` from `cursor` into out[0, n) with a gain moving linearly from g0 to g1. Returns
    // false when a clip that does not loop has run out. A clip not rendered yet waits at its start.
    static bool AddClip(float* out, std::size_t n, const AudioClip& clip, std::size_t& cursor, bool loop, float g0,
                        float g1) {
        const std::vector<std::int16_t>& s = clip.samples_;
        if (clip.frames_ == 0) return false;
        if (s.size() != clip.frames_) return true;
        const float dg = n > 0 ? (g1 - g0) / static_cast<float>(n) : 0.0f;
        std::size_t i = 0;
        while (i < n) {
            if (cursor >= s.size()) {
                if (!loop) return false;
                cursor = 0;
            }
            const std::size_t run = std::min(n - i, s.size() - cursor);
            float g = g0 + dg * static_cast<float>(i);
            const std::int16_t* src = s.data() + cursor;
            float* dst = out + i;
            for (std::size_t k = 0; k < run; ++k) {
                dst[k] += static_cast<float>(src[k]) * AudioClip::kScale * g;
                g += dg;
            }
            cursor += run;
            i += run;
        }
        return loop || cursor < s.size();
    }

    // The current clip fades in when it replaced another (from silence it starts as written); a
    // stopped or replaced one fades out.
    void MixPlayer(MusicPlayer& p, float* out, std::size_t n, float g0, float g1) {
        const float step = kRampStep * static_cast<float>(n);
        MusicPlayer::Voice& c = p.current_;
        if (c.active && c.clip) {
            const float f1 = std::min(1.0f, c.fade + step);
            if (!AddClip(out, n, *c.clip, c.cursor, c.loop, g0 * c.fade, g1 * f1)) {
                c.active = false;
                c.cursor = 0;
            }
            c.fade = f1;
        }
        MusicPlayer::Voice& f = p.fading_;
        if (f.active && f.clip) {
            const float f1 = std::max(0.0f, f.fade - step);
            if (!AddClip(out, n, *f.clip, f.cursor, f.loop, g0 * f.fade, g1 * f1) || f1 <= 0) f.active = false;
            f.fade = f1;
        }
    }

    void MixBlock(float* out, std::size_t n) {
        const float step = kRampStep * static_cast<float>(n);
        const float p0 = pauseGain, p1 = Approach(pauseGain, paused.load() ? 0.0f : 1.0f, step);
        const float m0 = musicGain, m1 = Approach(musicGain, musicVolume, step);
        const float e0 = effectsGain, e1 = Approach(effectsGain, effectsVolume, step);
        pauseGain = p1;
        musicGain = m1;
        effectsGain = e1;
        // Fully paused: nothing moves on, so everything resumes where it was.
        if (p0 <= 0 && p1 <= 0) return;

        for (MusicPlayer* p : players) MixPlayer(*p, out, n, p0 * m0 * kMaster, p1 * m1 * kMaster);
        const float fx0 = p0 * e0 * kMaster, fx1 = p1 * e1 * kMaster;
        for (EffectVoice& v : voices) {
            if (!v.active) continue;
            if (!AddClip(out, n, *v.clip, v.cursor, false, fx0 * v.gain, fx1 * v.gain)) v.active = false;
        }
        for (EffectLoop* l : loops) {
            const float l0 = l->level_, l1 = Approach(l->level_, l->mixOn_ ? 1.0f : 0.0f, step);
            l->level_ = l1;
            if ((l0 <= 0 && l1 <= 0) || !l->clip) continue;
            AddClip(out, n, *l->clip, l->cursor_, true, fx0 * l->gain * l0, fx1 * l->gain * l1);
        }
    }

    void Mix(float* out, std::size_t frames) {
        std::fill(out, out + frames, 0.0f);
        std::lock_guard<std::mutex> guard(lock);
        for (std::size_t at = 0; at < frames; at += kBlock) MixBlock(out + at, std::min(kBlock, frames - at));
        for (std::size_t i = 0; i < frames; ++i) {
            const float a = std::fabs(out[i]);
            if (a > kKnee) out[i] = std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), out[i]);
        }
    }
};

}  // namespace audio

using audio::Mixer;

// ------------------------------------------------------------------------------------------------
// AudioClip

AudioClip::AudioClip(std::string clipName, int rate, const std::vector<float>& samples)
    : name(std::move(clipName)), sampleRate(rate), frames_(samples.size()), samples_(samples.size()) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples_[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * kFullScale));
}

AudioClip AudioClip::Deferred(std::string clipName, int rate, std::size_t frames,
                              std::function<std::vector<float>()> render) {
    AudioClip clip;
    clip.name = std::move(clipName);
    clip.sampleRate = rate;
    clip.frames_ = frames;
    clip.render_ = std::move(render);
    return clip;
}

std::vector<float> AudioClip::Floats() const {
    std::vector<float> out(samples_.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = samples_[i] * kScale;
    return out;
}

// ------------------------------------------------------------------------------------------------
// MusicPlayer

void MusicPlayer::Play() {
    Mixer& m = Mixer::Get();
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        const bool replacing = current_.active;
        if (replacing) fading_ = current_;
        current_ = {};
        started = clip && clip->Frames() > 0;
        if (started) current_ = {clip, 0, loop, true, replacing ? 0.0f : 1.0f};
    }
    // Only a device mixes: a headless run never renders its music.
    if (started && Audio::DeviceOpen()) Audio::PrepareSoon(*clip);
}

void MusicPlayer::Stop() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    if (current_.active) fading_ = current_;
    current_ = {};
}

bool MusicPlayer::IsPlaying() const {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    return current_.active;
}

std::size_t MusicPlayer::Cursor() const {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    return current_.cursor;
}

void MusicPlayer::OnAttached() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.players.push_back(this);
}

void MusicPlayer::OnDestroyed() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.players.erase(std::remove(m.players.begin(), m.players.end(), this), m.players.end());
    current_ = {};
    fading_ = {};
}

// ------------------------------------------------------------------------------------------------
// EffectLoop

void EffectLoop::SetOn(bool on) {
    if (on == on_) return;  // asked every physics step; the lock only when it changes
    on_ = on;
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    mixOn_ = on;
}

void EffectLoop::OnAttached() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.loops.push_back(this);
}

void EffectLoop::OnActiveChanged(bool activeInHierarchy) {
    // A hidden object makes no sound.
    if (!activeInHierarchy) SetOn(false);
}

void EffectLoop::OnDestroyed() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.loops.erase(std::remove(m.loops.begin(), m.loops.end(), this), m.loops.end());
    on_ = mixOn_ = false;
}

// ------------------------------------------------------------------------------------------------
// Audio

void Audio::SetPaused(bool paused) { Mixer::Get().paused.store(paused); }
bool Audio::Paused() { return Mixer::Get().paused.load(); }

void Audio::SetMusicVolume(float volume) {
    if (std::isnan(volume)) return;
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.musicVolume = Clamp01(volume);
}

float Audio::MusicVolume() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.musicVolume;
}

void Audio::SetEffectsVolume(float volume) {
    if (std::isnan(volume)) return;
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    m.effectsVolume = Clamp01(volume);
}

float Audio::EffectsVolume() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.effectsVolume;
}

void Audio::PlayEffect(const AudioClip* clip, float gain) {
    if (!clip || clip->Frames() == 0 || !(gain > 0)) return;
    Mixer& m = Mixer::Get();
    // A silenced game starts no sounds: else every coin of a muted flight would wait in its voice
    // and all of them ring at once when the sound comes back.
    if (m.paused.load()) return;
    std::lock_guard<std::mutex> guard(m.lock);
    audio::EffectVoice* slot = nullptr;
    for (audio::EffectVoice& v : m.voices) {
        if (v.active && v.clip == clip && v.cursor == 0) {
            v.gain = std::max(v.gain, gain);
            return;
        }
        if (!v.active && !slot) slot = &v;
    }
    // All voices busy: the one furthest through its clip gives way.
    if (!slot) {
        slot = &m.voices[0];
        for (audio::EffectVoice& v : m.voices)
            if (v.cursor * slot->clip->Frames() > slot->cursor * v.clip->Frames()) slot = &v;
    }
    *slot = {clip, 0, gain, true};
}

int Audio::EffectsPlaying(const AudioClip* clip) {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    int n = 0;
    for (const audio::EffectVoice& v : m.voices)
        if (v.active && (!clip || v.clip == clip)) ++n;
    return n;
}

void Audio::StopEffects() {
    Mixer& m = Mixer::Get();
    std::lock_guard<std::mutex> guard(m.lock);
    for (audio::EffectVoice& v : m.voices) v = {};
}

void Audio::Mix(float* out, std::size_t frames) { Mixer::Get().Mix(out, frames); }

void Audio::Prepare(const AudioClip& clip) {
    Mixer& m = Mixer::Get();
    auto& c = const_cast<AudioClip&>(clip);  // its samples are filled in once, under the lock
    {
        std::unique_lock<std::mutex> guard(m.lock);
        m.rendered.wait(guard, [&] { return !c.rendering_; });
        if (c.Ready() || !c.render_) return;
        c.rendering_ = true;
    }
    // The render runs outside the lock, so the device goes on mixing; it is a pure function.
    AudioClip made(c.name, c.sampleRate, c.render_());
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // A render that gives another length than promised is cut or padded with silence.
        made.samples_.resize(c.frames_, 0);
        c.samples_ = std::move(made.samples_);
        c.rendering_ = false;
    }
    m.rendered.notify_all();
}

void Audio::PrepareSoon(const AudioClip& clip) {
    Mixer& m = Mixer::Get();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (clip.Ready() || clip.rendering_ || !clip.render_) return;
    }
    // Without threads (a web page) the render runs now, on the frame that first plays the clip.
    if constexpr (!kHasThreads) {
        Prepare(clip);
        return;
    }
    std::lock_guard<std::mutex> guard(m.rendersLock);
    m.renders.emplace_back([&clip] { Prepare(clip); });
}

void Audio::PrepareWhatPlays() {
    Mixer& m = Mixer::Get();
    for (const AudioClip* c : m.Playing()) PrepareSoon(*c);
}

void Audio::FinishPreparing() { Mixer::Get().JoinRenders(); }

}  // namespace eng
