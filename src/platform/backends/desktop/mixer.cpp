#include "platform/media/mixerbackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <string_view>

namespace platform::sdl {

namespace {

std::atomic<uint64_t> mixedBytes{0};
std::atomic<int> bytesPerSecond{0};

void CountMixed(void*, Uint8*, int length) { mixedBytes += static_cast<uint64_t>(length); }

}  // namespace

struct MixerClip {
    Mix_Music* music = nullptr;
    Mix_Chunk* chunk = nullptr;
};

void MixerClipDeleter::operator()(MixerClip* clip) const {
    if (!clip) return;
    // Freeing halts any channel (or the music stream) still playing this clip.
    if (clip->music) Mix_FreeMusic(clip->music);
    if (clip->chunk) Mix_FreeChunk(clip->chunk);
    delete clip;
}

bool MixerOpen(int channels, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // OGG support is loaded on demand by SDL_mixer; asking early only moves the cost to start-up.
    Mix_Init(MIX_INIT_OGG);
    // Closing the device waits for two buffers to drain: 46 ms at 1,024 samples, most of a headless
    // run of one frame. Nobody hears the dummy device, so it gets short buffers.
    const char* driver = SDL_GetCurrentAudioDriver();
    const int samples = driver && std::string_view(driver) == "dummy" ? 256 : 1024;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, samples) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channels);
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &outChannels) != 0)
        bytesPerSecond = frequency * outChannels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    mixedBytes = 0;
    Mix_SetPostMix(CountMixed, nullptr);
    return true;
}

void MixerClose() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<MixerClip, MixerClipDeleter> MixerLoad(const std::filesystem::path& file, ClipKind kind, std::string& error) {
    std::unique_ptr<MixerClip, MixerClipDeleter> clip(new MixerClip);
    if (kind == ClipKind::Music) {
        clip->music = Mix_LoadMUS(file.c_str());
        if (!clip->music) error = Mix_GetError();
    } else {
        clip->chunk = Mix_LoadWAV(file.c_str());
        if (!clip->chunk) error = Mix_GetError();
    }
    if (!clip->music && !clip->chunk) return nullptr;
    return clip;
}

bool MixerIsMusic(const MixerClip& clip) { return clip.music != nullptr; }

bool MixerPlayMusic(MixerClip& clip, int loops, int volume, std::string& error) {
    if (!clip.music) {
        error = "not a music clip";
        return false;
    }
    Mix_VolumeMusic(volume);
    if (Mix_PlayMusic(clip.music, loops) != 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void MixerStopMusic() { Mix_HaltMusic(); }
bool MixerMusicPlaying() { return Mix_PlayingMusic() != 0; }
int MixerMusicVolume() { return Mix_VolumeMusic(-1); }

double MixerSecondsMixed() {
    const int rate = bytesPerSecond.load();
    return rate > 0 ? static_cast<double>(mixedBytes.load()) / rate : 0.0;
}

int MixerPlaySound(MixerClip& clip, int volume) {
    if (!clip.chunk) return -1;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return -1;
    // The volume is set before the sound starts, so its first samples are not heard too loud.
    Mix_Volume(channel, volume);
    return Mix_PlayChannel(channel, clip.chunk, 0);
}

bool MixerChannelPlaying(int channel) { return Mix_Playing(channel) != 0; }
int MixerSoundsPlaying() { return Mix_Playing(-1); }
void MixerStopSounds() { Mix_HaltChannel(-1); }

}  // namespace platform::sdl
