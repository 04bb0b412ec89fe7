// Sound for the app: clips loaded from resources/audio/ (OGG Vorbis or WAV) as music streams or
// short sounds, one music player at a time on the single music stream, and one-shot sounds that
// overlap on 16 channels. There is no mixing graph, no 3-D sound and no fading. Built on SDL_mixer;
// with no audio device (a headless machine) one warning is logged and every call does nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace sdl {
struct MixerClip;
struct MixerClipDeleter {
    void operator()(MixerClip* clip) const;
};
}  // namespace sdl

// The device opens on first use. Failing to open is not an error for the app: it goes on silently.
class AudioDevice {
public:
    static bool Open();  // true when sound can play; a failed open is not retried until Close()
    static bool IsOpen();
    // Stops everything and releases the device (the app calls this when it shuts down); the next use
    // opens it again.
    static void Close();
    // Test seam: make opening fail as it does on a machine without a sound card.
    static void SetOpenFailureForTesting(bool fail);
};

// Music is streamed from its file while it plays; a sound is decoded whole when loaded.
enum class ClipKind { Music, Sound };

class AudioClip;
using AudioClipHandle = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    // A path under resources/audio/ ("Music/Theme", "Click.wav"); without an extension ".ogg" then
    // ".wav" are tried. Nothing, with an error logged, when there is no such file or it cannot be
    // decoded. With no audio device a silent clip is given, so callers need no special case.
    static AudioClipHandle Load(std::string_view path, ClipKind kind);
    static AudioClipHandle LoadFile(const std::filesystem::path& file, ClipKind kind);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    ClipKind Kind() const { return kind_; }
    // The decoded data, loading it now if the device was missing when the clip was made. Null while
    // there is no device.
    sdl::MixerClip* Data();

private:
    AudioClip(std::string name, std::filesystem::path file, ClipKind kind);

    std::string name_;
    std::filesystem::path file_;
    ClipKind kind_;
    std::unique_ptr<sdl::MixerClip, sdl::MixerClipDeleter> data_;
};

enum class MusicLoop { Once, Forever };

// Plays one music clip. There is one music stream: a player that starts takes it over from any other,
// which then reads as not playing. A player that is destroyed stops its music.
class MusicPlayer {
public:
    MusicPlayer() = default;
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void SetClip(AudioClipHandle clip) { clip_ = std::move(clip); }
    const AudioClipHandle& Clip() const { return clip_; }
    void SetLoop(MusicLoop loop) { loop_ = loop; }
    MusicLoop Loop() const { return loop_; }
    // 0..1, applied when a track starts.
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    // The clip from its start, even when it is already playing.
    void Play();
    void Play(AudioClipHandle clip);
    void Stop();
    bool IsPlaying() const;

private:
    AudioClipHandle clip_;
    MusicLoop loop_ = MusicLoop::Forever;
    float volume_ = 1.0f;
};

// Fire-and-forget sounds that overlap; a sound plays to its end even if its clip is dropped. When all
// channels are busy the new sound is skipped.
class SoundPlayer {
public:
    static constexpr int kChannels = 16;
    // False when nothing was started (no device, no free channel, not a sound clip).
    static bool PlayOneShot(const AudioClipHandle& clip, float volume = 1.0f);
    static int PlayingCount();
    static void StopAll();
};

}  // namespace platform
