/*
 * Keeps one process-wide record of the output device, the player that owns the music stream and
 * the clip held by each sound channel; the public classes work through it. Loading or playing a
 * clip opens the device on demand, and a failed open is remembered until Close(). A clip made
 * without a device holds no data and decodes its file later, when a player asks for it. Players
 * check the clip's kind, fetch its data, start the mixer and only then record the owner or the
 * channel's clip.
 */
#include "platform/media/audio.h"

#include <algorithm>
#include <array>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/media/mixerbackend.h"

namespace platform {
namespace {

// Failed is kept apart from Closed so that a missing device costs one attempt and one warning, not
// one for every clip.
enum class DeviceState { Closed, Open, Failed };

struct AudioState {
    DeviceState device = DeviceState::Closed;
    bool failOpenForTesting = false;
    bool shutdownHookAdded = false;
    // Only compared with `this`, not dereferenced; it may still name a player whose track has
    // already ended.
    const MusicPlayer* musicOwner = nullptr;  // the player that started the music now on the stream
    // Keeps each one-shot's clip alive until its channel is reused, so a dropped clip plays out.
    std::array<AudioClipHandle, SoundPlayer::kChannels> channelClips;
};

AudioState& State() {
    static AudioState state;
    return state;
}

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.25 gives 32.5, cut to 32. Values outside
// the range are clamped first.
int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * 128.0f + 0.5f); }

}  // namespace

bool AudioDevice::Open() {
    AudioState& state = State();
    if (state.device == DeviceState::Open) return true;
    if (state.device == DeviceState::Failed) return false;
    std::string error = "opening was made to fail by a test";
    // The test switch comes first, so the mixer is not touched and `error` keeps the text set
    // above.
    if (state.failOpenForTesting || !sdl::MixerOpen(SoundPlayer::kChannels, error)) {
        state.device = DeviceState::Failed;
        LogWarning("No audio device could be opened (" + error + "); the app goes on without sound.");
        return false;
    }
    state.device = DeviceState::Open;
    // The hook outlives a Close(), so reopening must not add a second one.
    if (!state.shutdownHookAdded) {
        // SDL_Quit at the end of a run would pull the device from under the mixer: close it first.
        AddFrameHook(FramePhase::Shutdown, "audio", [] { AudioDevice::Close(); });
        state.shutdownHookAdded = true;
    }
    return true;
}

bool AudioDevice::IsOpen() { return State().device == DeviceState::Open; }

void AudioDevice::Close() {
    AudioState& state = State();
    if (state.device == DeviceState::Open) sdl::MixerClose();
    // Also clears Failed, which is what lets the next Open() try again.
    state.device = DeviceState::Closed;
    state.musicOwner = nullptr;
    for (auto& clip : state.channelClips) clip.reset();
}

void AudioDevice::SetOpenFailureForTesting(bool fail) { State().failOpenForTesting = fail; }

AudioClip::AudioClip(std::string name, std::filesystem::path file, ClipKind kind)
    : name_(std::move(name)), file_(std::move(file)), kind_(kind) {}

AudioClip::~AudioClip() = default;

AudioClipHandle AudioClip::Load(std::string_view path, ClipKind kind) {
    const std::string base = "audio/" + std::string(path);
    std::optional<std::filesystem::path> file;
    // A dot in the last part of the path counts as an extension, so "Theme.v2" is looked up
    // exactly as written.
    if (std::filesystem::path(path).has_extension()) {
        file = Resources::Find(base);
    } else {
        file = Resources::Find(base + ".ogg");
        if (!file) file = Resources::Find(base + ".wav");
    }
    if (!file) {
        LogError("No audio clip \"" + std::string(path) + "\" in resources/audio/.");
        return nullptr;
    }
    AudioClipHandle clip = LoadFile(*file, kind);
    // Replaces the file stem given by LoadFile: "Sounds/Click" rather than "Click".
    if (clip) clip->name_ = std::string(path);
    return clip;
}

AudioClipHandle AudioClip::LoadFile(const std::filesystem::path& file, ClipKind kind) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        LogError("No audio file " + file.string() + ".");
        return nullptr;
    }
    AudioClipHandle clip(new AudioClip(file.stem().string(), file, kind));
    // The file's content has not been checked at this point; a damaged file is reported by Data()
    // once a device opens.
    if (!AudioDevice::Open()) return clip;  // silent, but a clip all the same
    std::string error;
    clip->data_ = sdl::MixerLoad(file, kind, error);
    if (!clip->data_) {
        LogError("Could not decode the audio file " + file.string() + ": " + error);
        return nullptr;
    }
    return clip;
}

sdl::MixerClip* AudioClip::Data() {
    // A clip still without data tries again on each call; after a failed open, Open() returns at
    // once without another warning.
    if (!data_ && AudioDevice::Open()) {
        std::string error;
        data_ = sdl::MixerLoad(file_, kind_, error);
        if (!data_) LogError("Could not decode the audio file " + file_.string() + ": " + error);
    }
    return data_.get();
}

MusicPlayer::~MusicPlayer() {
    // A player that lost the stream must not silence its successor.
    if (State().musicOwner == this) Stop();
}

void MusicPlayer::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void MusicPlayer::Play(AudioClipHandle clip) {
    clip_ = std::move(clip);
    Play();
}

void MusicPlayer::Play() {
    if (!clip_) {
        LogError("The music player has no clip to play.");
        return;
    }
    if (clip_->Kind() != ClipKind::Music) {
        LogError("The clip \"" + clip_->Name() + "\" is a sound, not music: play it with SoundPlayer.");
        return;
    }
    sdl::MixerClip* data = clip_->Data();
    if (!data) return;  // no device
    std::string error;
    // A repeat count of -1 loops without end, 0 plays once. On failure the recorded owner stays as
    // it was.
    if (!sdl::MixerPlayMusic(*data, loop_ == MusicLoop::Forever ? -1 : 0, MixerVolume(volume_), error)) {
        LogError("Could not play the music \"" + clip_->Name() + "\": " + error);
        return;
    }
    State().musicOwner = this;
}

void MusicPlayer::Stop() {
    AudioState& state = State();
    if (state.musicOwner != this) return;
    if (AudioDevice::IsOpen()) sdl::MixerStopMusic();
    state.musicOwner = nullptr;
}

// Ownership outlasts a track that ends by itself, so the mixer is asked as well.
bool MusicPlayer::IsPlaying() const { return State().musicOwner == this && AudioDevice::IsOpen() && sdl::MixerMusicPlaying(); }

bool SoundPlayer::PlayOneShot(const AudioClipHandle& clip, float volume) {
    if (!clip) {
        LogError("A one-shot sound was asked for without a clip.");
        return false;
    }
    if (clip->Kind() != ClipKind::Sound) {
        LogError("The clip \"" + clip->Name() + "\" is music, not a sound: play it with MusicPlayer.");
        return false;
    }
    sdl::MixerClip* data = clip->Data();
    if (!data) return false;
    int channel = sdl::MixerPlaySound(*data, MixerVolume(volume));
    // The channel is used as an index below, so it must lie in 0..15.
    if (channel < 0 || channel >= kChannels) return false;
    State().channelClips[static_cast<size_t>(channel)] = clip;
    return true;
}

int SoundPlayer::PlayingCount() { return AudioDevice::IsOpen() ? sdl::MixerSoundsPlaying() : 0; }

void SoundPlayer::StopAll() {
    // Stop the channels before dropping the handles that keep their data alive.
    if (AudioDevice::IsOpen()) sdl::MixerStopSounds();
    for (auto& clip : State().channelClips) clip.reset();
}

}  // namespace platform
