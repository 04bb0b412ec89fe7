// The SDL_mixer calls behind audio.h, so that no other file includes SDL's headers. No policy lives
// here (when to open, what to log): audio.cpp decides. Everything runs on the main thread; SDL_mixer's
// own audio thread only reads what these calls hand it. Implemented by backends/desktop/mixer.cpp.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/audio.h"

namespace platform::sdl {

// Opens the audio subsystem and the mixer with `channels` sound channels. False with the reason.
bool MixerOpen(int channels, std::string& error);
void MixerClose();

// A decoded clip; null with the reason when the file cannot be decoded.
std::unique_ptr<MixerClip, MixerClipDeleter> MixerLoad(const std::filesystem::path& file, ClipKind kind, std::string& error);
bool MixerIsMusic(const MixerClip& clip);

// volume 0..128. False with the reason when the mixer refused.
bool MixerPlayMusic(MixerClip& clip, int loops, int volume, std::string& error);
void MixerStopMusic();
bool MixerMusicPlaying();
int MixerMusicVolume();  // 0..128, as last set
// Seconds of audio the mixer has produced since it opened, counted on its own thread: lets tests
// wait for the mixer's progress rather than for the wall clock.
double MixerSecondsMixed();

// The channel the sound started on, or -1 when every channel is busy.
int MixerPlaySound(MixerClip& clip, int volume);
bool MixerChannelPlaying(int channel);
int MixerSoundsPlaying();
void MixerStopSounds();

}  // namespace platform::sdl
