// The app-wide player: one looping music track (menu music or a random painting track) and
// overlapping one-shot clicks. It does not test the sound setting: callers check
// ButtonSound::isSoundOn before every use. It survives scene loads and a second copy destroys
// itself at creation. Relies on platform/media/audio.h; clips are named in the scene layout by path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/audio.h"
#include "platform/media/audioclipfield.h"
#include "platform/core/layout.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace huebloom {

class AudioManager : public platform::Component {
public:
    static constexpr float kDefaultVolume = 0.7f;

    static platform::Ref<AudioManager> Instance;

    std::unique_ptr<platform::MusicPlayer> bgMusicSource;
    // One-shots overlap on the platform's sound channels.
    platform::SoundPlayer buttonClickMusicSource;
    float volume = kDefaultVolume;
    platform::AudioClipHandle bgMusic;
    std::vector<platform::AudioClipHandle> bgMusicWhileDrawing;
    platform::AudioClipHandle buttonClick;
    platform::AudioClipHandle brushClick;

    // The clip from its start at `volume`, looping.
    void PlayBackgroundMusic(const platform::AudioClipHandle& clip);
    // Waits `delay`, then a uniformly random painting track. Start it on the caller's own object:
    // it ends with that object. An empty list logs an error and keeps the current music.
    platform::Routine ChangeMusic(float delay);
    void PlayButtonSound(const platform::AudioClipHandle& clip);
    void StopAllMusic();

    // What the music player holds and whether it plays (tests, and the sound button's decisions).
    const platform::AudioClipHandle& CurrentMusic() const;
    bool IsMusicPlaying() const;
    // How many one-shots were asked for since creation (tests: a click did or did not sound).
    int ButtonSoundCount() const { return buttonSoundCount_; }

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnDestroy() override;

private:
    bool isDuplicate_ = false;
    int buttonSoundCount_ = 0;
};

// Plays the button click when sound is on; the one line every button of the shell starts with.
void PlayClickIfSoundOn();
// The same with the colour-pick sound.
void PlayBrushClickIfSoundOn();
// Starts the menus' track (bgMusic) when sound is on; how the menu screens open.
void PlayMenuMusicIfSoundOn();

}  // namespace huebloom
