// The sound switch (the engine's global audio pause and the two faces of the sound button) and the
// change of music between the game's views.
#include "game/launch/Launch.h"
#include "game/state/GameManager.h"

void Launch::Mute() {
    // The button flips what it shows: the "on" face hidden means sound was off.
    GameManager::sound = soundOn ? !soundOn->ActiveSelf() : !GameManager::sound;
    saveGame();
    SetSound();
}

void Launch::SetSound() {
    eng::Audio::SetPaused(!GameManager::sound);
    if (soundOn) soundOn->SetActive(GameManager::sound);
    if (soundOff) soundOff->SetActive(!GameManager::sound);
}

void Launch::SwitchMusic(const eng::AudioClip* clip, std::optional<bool> loop) {
    if (!audioSource) return;
    audioSource->Stop();
    if (loop) audioSource->loop = *loop;
    audioSource->clip = clip;
    audioSource->Play();
}
