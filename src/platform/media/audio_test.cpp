/*
 * Exercises clips, the music player and one-shot sounds against a real mixer, normally on SDL's
 * dummy driver, with WAV files written for each test. The fixture closes the device before and
 * after each test, because its state, the failure switch and the music owner are shared by the
 * whole process. Tests that depend on the mixer's progress poll for it or measure mixed seconds
 * rather than trust a fixed sleep. Log captures count warnings and errors, so an extra message
 * fails a test just as a missing one does.
 */
#include "platform/media/audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/media/mixerbackend.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of a sine tone.
void WriteWav(const fs::path& path, double seconds, int rate = 22050) {
    // The fraction is cut off: 0.05 s at 22050 Hz is 1102 samples, or 2204 bytes of data.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> out;
    // WAV numbers are little-endian: the lowest byte goes first, whatever the machine's own order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte start: 36 more header bytes plus the data, 2240 for
    // the 1102-sample beep.
    put32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two bytes, so 44100 at the default rate.
    put32(static_cast<uint32_t>(rate) * 2);
    // Bytes per sample frame, then bits per sample.
    put16(2);
    put16(16);
    tag("data");
    put32(samples * 2);
    // Goes through int16_t because converting a negative double straight to an unsigned type is
    // undefined. The peak of 8000 stays well inside the 16-bit range.
    for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// Waits for a state the audio thread brings about, giving up after a generous time.
bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
    // The steady clock keeps the limit right even if the system time is changed.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// Clips generated into a temporary folder (the packed resources may have no audio yet), and the
// device closed around every test so that each one sees its first open.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Clears an open or failed state left by earlier code in the same process.
        AudioDevice::Close();
        AudioDevice::SetOpenFailureForTesting(false);
        // mkdtemp overwrites the X's in place, so the template must be a writable string and is
        // read back afterwards.
        std::string tmpl = (fs::temp_directory_path() / "huebloom-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        WriteWav(folder_ / "beep.wav", 0.05);
        WriteWav(folder_ / "long.wav", 3.0);
    }
    void TearDown() override {
        // Close before deleting the folder, since music is streamed from its files.
        AudioDevice::Close();
        AudioDevice::SetOpenFailureForTesting(false);
        std::error_code ec;
        // The error_code overload does not throw on a file that cannot be removed.
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST_F(AudioTest, TheDummyDriverOpensADevice) {
    EXPECT_TRUE(AudioDevice::Open());
    EXPECT_TRUE(AudioDevice::IsOpen());
    // The app's shutdown closes the device before SDL goes away.
    RunFramePhase(FramePhase::Shutdown);
    EXPECT_FALSE(AudioDevice::IsOpen());
}

// Uses the three-second clip so that the track cannot run out between the checks.
TEST_F(AudioTest, MusicPlaysStartsOverAndStops) {
    AudioClipHandle music = AudioClip::LoadFile(folder_ / "long.wav", ClipKind::Music);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Name(), "long");
    MusicPlayer player;
    player.SetLoop(MusicLoop::Once);
    player.Play(music);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Clip(), music);
    player.Play();
    EXPECT_TRUE(player.IsPlaying()) << "playing the playing clip again starts it over";

    // One music stream: a second player takes it over.
    MusicPlayer other;
    other.Play(music);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    player.Stop();
    EXPECT_TRUE(other.IsPlaying()) << "stopping a player that lost the stream leaves the new music alone";
    other.Stop();
    EXPECT_FALSE(other.IsPlaying());
    // Asks the mixer directly: IsPlaying() would also be false if only the ownership had been
    // cleared.
    EXPECT_FALSE(sdl::MixerMusicPlaying());
}

TEST_F(AudioTest, MusicPlayedOnceEndsAndLoopingMusicGoesOn) {
    AudioClipHandle beep = AudioClip::LoadFile(folder_ / "beep.wav", ClipKind::Music);
    ASSERT_TRUE(beep);
    MusicPlayer once;
    once.SetLoop(MusicLoop::Once);
    once.Play(beep);
    // The owner is still `once` here; the answer turns false because the mixer reports the end of
    // the track.
    EXPECT_TRUE(Eventually([&] { return !once.IsPlaying(); })) << "a 50 ms clip played once should end";

    MusicPlayer looping;
    looping.SetLoop(MusicLoop::Forever);
    looping.Play(beep);
    // Ten times the clip's length as the mixer counts it, however slowly its thread runs: a clip
    // that did not loop would long have ended.
    const double start = sdl::MixerSecondsMixed();
    ASSERT_TRUE(Eventually([&] { return sdl::MixerSecondsMixed() - start >= 0.5; })) << "the mixer made no progress";
    EXPECT_TRUE(looping.IsPlaying());
}

TEST_F(AudioTest, TheVolumeIsAppliedWhenATrackStarts) {
    AudioClipHandle music = AudioClip::LoadFile(folder_ / "long.wav", ClipKind::Music);
    ASSERT_TRUE(music);
    MusicPlayer player;
    player.SetVolume(0.5f);
    player.Play(music);
    // 0.5 × 128 + 0.5 = 64.5, cut to 64; the 0.25 below gives 32.
    EXPECT_EQ(sdl::MixerMusicVolume(), 64);
    player.SetVolume(0.25f);
    EXPECT_EQ(sdl::MixerMusicVolume(), 64) << "a playing track keeps the volume it started with";
    player.Play();
    EXPECT_EQ(sdl::MixerMusicVolume(), 32);
    player.SetVolume(7.0f);
    // Exact comparison is fine, as clamping returns the bound itself.
    EXPECT_EQ(player.Volume(), 1.0f);
    player.SetVolume(-1.0f);
    EXPECT_EQ(player.Volume(), 0.0f);
}

TEST_F(AudioTest, OneShotSoundsOverlapOnSixteenChannels) {
    // Long enough that no channel falls free while all sixteen are being started.
    AudioClipHandle sound = AudioClip::LoadFile(folder_ / "long.wav", ClipKind::Sound);
    ASSERT_TRUE(sound);
    for (int i = 0; i < SoundPlayer::kChannels; ++i) EXPECT_TRUE(SoundPlayer::PlayOneShot(sound, 0.5f)) << "sound " << i + 1;
    EXPECT_EQ(SoundPlayer::PlayingCount(), SoundPlayer::kChannels);
    EXPECT_FALSE(SoundPlayer::PlayOneShot(sound)) << "every channel is busy";
    SoundPlayer::StopAll();
    EXPECT_EQ(SoundPlayer::PlayingCount(), 0);

    // A sound plays to its end even when its clip is dropped at once.
    AudioClipHandle dropped = AudioClip::LoadFile(folder_ / "long.wav", ClipKind::Sound);
    ASSERT_TRUE(SoundPlayer::PlayOneShot(dropped));
    // The handle stored for the channel is now the one keeping the clip alive.
    dropped.reset();
    EXPECT_EQ(SoundPlayer::PlayingCount(), 1);
}

TEST_F(AudioTest, ClipsOfTheWrongKindOrMissingFilesAreErrors) {
    AudioClipHandle music = AudioClip::LoadFile(folder_ / "beep.wav", ClipKind::Music);
    AudioClipHandle sound = AudioClip::LoadFile(folder_ / "beep.wav", ClipKind::Sound);
    ASSERT_TRUE(music && sound);
    std::ofstream(folder_ / "junk.wav") << "this is not a sound file at all";

    // Capture starts after the valid loads, so the count below covers only the calls that follow.
    LogCapture log;
    EXPECT_FALSE(SoundPlayer::PlayOneShot(music));
    MusicPlayer player;
    player.Play(sound);
    EXPECT_FALSE(player.IsPlaying());
    player.Play(nullptr);
    EXPECT_FALSE(SoundPlayer::PlayOneShot(nullptr));
    EXPECT_FALSE(AudioClip::LoadFile(folder_ / "missing.wav", ClipKind::Sound));
    EXPECT_FALSE(AudioClip::LoadFile(folder_ / "junk.wav", ClipKind::Sound));
    EXPECT_FALSE(AudioClip::LoadFile(folder_, ClipKind::Music)) << "a folder is not a clip";
    // One error each: music as a one-shot, a sound as music, a null clip for either player, a
    // missing file, a junk file and a folder.
    EXPECT_EQ(log.Count(LogLevel::Error), 7u);
}

TEST_F(AudioTest, ResourceClipsAreFoundWithOrWithoutTheirExtension) {
    // The resource root is shared by the process, so it is put back before the assertions, where a
    // failing ASSERT would leave the test early.
    const fs::path savedRoot = Resources::Root();
    fs::create_directories(folder_ / "audio" / "Sounds");
    WriteWav(folder_ / "audio" / "Sounds" / "Click.wav", 0.05);
    Resources::SetRoot(folder_);

    // No Click.ogg exists here, so this goes through the fallback to ".wav".
    AudioClipHandle bare = AudioClip::Load("Sounds/Click", ClipKind::Sound);
    AudioClipHandle full = AudioClip::Load("Sounds/Click.wav", ClipKind::Sound);
    LogCapture log;
    AudioClipHandle missing = AudioClip::Load("Sounds/Nothing", ClipKind::Sound);
    // Joined to "audio/" this points at the beep.wav that SetUp wrote, so the refusal is due to
    // the path leaving the folder, not to a missing file.
    AudioClipHandle escaping = AudioClip::Load("../beep.wav", ClipKind::Sound);
    Resources::SetRoot(savedRoot);

    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Name(), "Sounds/Click");
    EXPECT_TRUE(full);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(escaping) << "paths stay inside resources/";
    EXPECT_TRUE(log.Has(LogLevel::Error, "No audio clip \"Sounds/Nothing\" in resources/audio/."));
}

TEST_F(AudioTest, WithoutADeviceOneWarningAndEveryCallDoesNothing) {
    AudioDevice::SetOpenFailureForTesting(true);
    LogCapture log;
    // This load makes the only attempt to open the device and logs the warning; the calls after it
    // find the failure remembered.
    AudioClipHandle music = AudioClip::LoadFile(folder_ / "long.wav", ClipKind::Music);
    AudioClipHandle sound = AudioClip::LoadFile(folder_ / "beep.wav", ClipKind::Sound);
    ASSERT_TRUE(music) << "callers get a silent clip, not a failure";
    ASSERT_TRUE(sound);
    MusicPlayer player;
    player.Play(music);
    EXPECT_FALSE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(SoundPlayer::PlayOneShot(sound));
    EXPECT_EQ(SoundPlayer::PlayingCount(), 0);
    SoundPlayer::StopAll();
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::IsOpen());

    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains("No audio device could be opened"));

    // Once a device can be had (the next run), the same clips play.
    AudioDevice::SetOpenFailureForTesting(false);
    // Lifting the switch is not enough: the remembered failure lasts until Close().
    AudioDevice::Close();
    // The clip holds no data yet, so playing it decodes the file now.
    EXPECT_TRUE(SoundPlayer::PlayOneShot(sound));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(AudioTest, PackedOggVorbisClipsDecode) {
    std::optional<fs::path> ogg;
    std::error_code ec;
    // Looks only at the top level of the folder. If the folder cannot be read, `ec` takes the
    // error and the loop has no entries, which leads to the skip.
    for (const auto& entry : fs::directory_iterator(Resources::Root() / "audio", ec))
        if (entry.path().extension() == ".ogg") {
            ogg = entry.path();
            break;
        }
    if (!ogg) GTEST_SKIP() << "resources/audio/ holds no OGG file yet";
    // Without its extension the name finds the same file, because Load tries ".ogg" first.
    std::string name = ogg->stem().string();
    AudioClipHandle music = AudioClip::Load(name, ClipKind::Music);
    AudioClipHandle sound = AudioClip::Load(name + ".ogg", ClipKind::Sound);
    ASSERT_TRUE(music) << *ogg;
    ASSERT_TRUE(sound) << *ogg;
    MusicPlayer player;
    player.Play(music);
    EXPECT_TRUE(player.IsPlaying()) << *ogg;
    EXPECT_TRUE(SoundPlayer::PlayOneShot(sound)) << *ogg;
}

TEST_F(AudioTest, AnUnknownDriverFailsLikeAMissingSoundCard) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string restore = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    // Checks from here on are EXPECTs, which do not leave the test, so the environment is restored
    // even when one fails.
    EXPECT_FALSE(AudioDevice::Open());
    AudioClipHandle sound = AudioClip::LoadFile(folder_ / "beep.wav", ClipKind::Sound);
    EXPECT_TRUE(sound);
    EXPECT_FALSE(SoundPlayer::PlayOneShot(sound));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    if (saved) setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace platform
