/*
 * Keeps one player for the whole app behind the static Instance. OnCreate claims Instance and
 * creates the music player; the free functions at the end check the sound setting and that
 * Instance is set, then call it. Music goes through bgMusicSource, which is given one clip at a
 * time, while clicks go through buttonClickMusicSource.
 */
#include "shell/AudioManager.h"

#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "shell/ButtonSound.h"

namespace huebloom {

platform::Ref<AudioManager> AudioManager::Instance;

void AudioManager::Describe(platform::Fields& f) {
    f.Field("volume", &AudioManager::volume)
        .Field("bgMusic", &AudioManager::bgMusic)
        .Field("bgMusicWhileDrawing", &AudioManager::bgMusicWhileDrawing)
        .Field("buttonClick", &AudioManager::buttonClick)
        .Field("brushClick", &AudioManager::brushClick);
}

void AudioManager::OnCreate() {
    isDuplicate_ = !platform::ClaimSingleton(Instance, this);
    // A duplicate gets no music player, which is one reason the music methods test bgMusicSource
    // before using it.
    if (isDuplicate_) return;
    bgMusicSource = std::make_unique<platform::MusicPlayer>();
    bgMusicSource->SetLoop(platform::MusicLoop::Forever);
}

void AudioManager::OnDestroy() { platform::ReleaseSingleton(Instance, this); }

void AudioManager::PlayBackgroundMusic(const platform::AudioClipHandle& clip) {
    if (!bgMusicSource) return;
    bgMusicSource->SetClip(clip);
    // The volume is handed over at each start, so a changed `volume` is applied with the next
    // track.
    bgMusicSource->SetVolume(volume);
    bgMusicSource->Play();
}

platform::Routine AudioManager::ChangeMusic(float delay) {
    co_await platform::WaitForSeconds(delay);
    // Another screen may have replaced or removed the player during the wait.
    AudioManager* player = Instance.Get();
    if (!player) co_return;
    if (player->bgMusicWhileDrawing.empty()) {
        platform::LogError("ChangeMusic: no painting tracks (bgMusicWhileDrawing is empty)");
        co_return;
    }
    // The index relies on an exclusive upper bound: with 3 tracks it is 0, 1 or 2.
    int index = platform::Random::Range(0, static_cast<int>(player->bgMusicWhileDrawing.size()));
    player->PlayBackgroundMusic(player->bgMusicWhileDrawing[static_cast<size_t>(index)]);
}

void AudioManager::PlayButtonSound(const platform::AudioClipHandle& clip) {
    // Counts the request even when the clip is empty and nothing is played.
    ++buttonSoundCount_;
    if (clip) buttonClickMusicSource.PlayOneShot(clip);
}

void AudioManager::StopAllMusic() {
    if (bgMusicSource) bgMusicSource->Stop();
    // Despite the method's name, this also cuts one-shot clicks that are still sounding.
    platform::SoundPlayer::StopAll();
}

const platform::AudioClipHandle& AudioManager::CurrentMusic() const {
    // Static, so the returned reference stays valid when there is no music player.
    static const platform::AudioClipHandle none;
    return bgMusicSource ? bgMusicSource->Clip() : none;
}

bool AudioManager::IsMusicPlaying() const { return bgMusicSource && bgMusicSource->IsPlaying(); }

void PlayClickIfSoundOn() {
    if (ButtonSound::isSoundOn && AudioManager::Instance)
        AudioManager::Instance->PlayButtonSound(AudioManager::Instance->buttonClick);
}

void PlayBrushClickIfSoundOn() {
    if (ButtonSound::isSoundOn && AudioManager::Instance)
        AudioManager::Instance->PlayButtonSound(AudioManager::Instance->brushClick);
}

void PlayMenuMusicIfSoundOn() {
    if (ButtonSound::isSoundOn && AudioManager::Instance)
        AudioManager::Instance->PlayBackgroundMusic(AudioManager::Instance->bgMusic);
}

}  // namespace huebloom
