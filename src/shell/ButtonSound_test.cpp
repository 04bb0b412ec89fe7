/*
 * Checks the sound setting together with the real audio manager from the start scene: storing and
 * reading the setting, the choice of music by depth, the clicks, and the delayed switch to a
 * painting track. The fixture loads that scene and removes its splash object, and tests add a
 * sound button where they need one. A new button does its work in OnStart, so a frame must be
 * stepped before its effects can be read.
 */
#include "shell/ButtonSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/media/audio.h"
#include "platform/core/layout.h"
#include "platform/data/storage.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::testing::HeadlessApp;

// A null clip is never a painting track, so silence cannot pass for one.
bool IsPaintingTrack(const platform::AudioClipHandle& clip) {
    const auto& tracks = AudioManager::Instance->bgMusicWhileDrawing;
    return clip && std::find(tracks.begin(), tracks.end(), clip) != tracks.end();
}

// Used in failure messages only; the menu music is tested first, then the painting tracks, and
// other clips are given by name.
std::string Describe(const platform::AudioClipHandle& clip) {
    if (!clip) return "no clip";
    if (clip == AudioManager::Instance->bgMusic) return "the menu music";
    if (IsPaintingTrack(clip)) return "a painting track";
    return "clip " + clip->Name();
}

// The app-wide player from the real start scene, and a sound button built as the side menus have
// it (an image and a button on one object).
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        // The start scene's app-wide objects without its move to the main menu.
        app->LoadScene("1.Start");
        if (auto* splash = platform::FindObject("SplashScreen")) platform::Destroy(splash);
        app->Step();
        ASSERT_TRUE(AudioManager::Instance) << "the start scene carries the audio manager";
        ASSERT_TRUE(AudioManager::Instance->bgMusic) << "clips come from the layout";
        ASSERT_EQ(AudioManager::Instance->bgMusicWhileDrawing.size(), 3u);
    }
    // The sprites are assigned before the first frame, because OnStart already shows one of them.
    // The caller has to step the app once before using the button.
    ButtonSound* MakeSoundButton() {
        platform::SceneObject* o = platform::CreateObject("Button_Sound", platform::FindObject("Canvas"));
        o->AddRect();
        o->AddComponent<platform::Image>();
        o->AddComponent<platform::Button>();
        auto* s = o->AddComponent<ButtonSound>();
        s->soundOnSprite = platform::Sprite::Load("sprites/ui/sound_on.png");
        s->soundOffSprite = platform::Sprite::Load("sprites/ui/sound_off.png");
        return s;
    }
    const platform::AudioClipHandle& Music() const { return AudioManager::Instance->CurrentMusic(); }
    std::unique_ptr<HeadlessApp> app;
};

TEST_F(SoundTest, AFreshInstallStartsOnAndTheTogglesStoreTrueOrFalse) {
    ButtonSound* s = MakeSoundButton();
    app->Step();
    EXPECT_TRUE(ButtonSound::isSoundOn);
    // Starting a button must not write the setting; only a press does.
    EXPECT_FALSE(platform::StoredSettings::HasKey("isSoundOn"));
    EXPECT_EQ(s->buttonImage->sprite, s->soundOnSprite);

    s->GetComponent<platform::Button>()->onClick.Invoke();
    EXPECT_FALSE(ButtonSound::isSoundOn);
    EXPECT_EQ(platform::StoredSettings::GetString("isSoundOn"), "False");
    EXPECT_EQ(s->buttonImage->sprite, s->soundOffSprite);
    // Whether music is playing is checked only with an open audio device, so the test can also run
    // on a machine without one.
    if (platform::AudioDevice::IsOpen()) {
        EXPECT_FALSE(AudioManager::Instance->IsMusicPlaying());
    }

    s->GetComponent<platform::Button>()->onClick.Invoke();
    EXPECT_TRUE(ButtonSound::isSoundOn);
    EXPECT_EQ(platform::StoredSettings::GetString("isSoundOn"), "True");
    EXPECT_EQ(s->buttonImage->sprite, s->soundOnSprite);
}

TEST_F(SoundTest, TheStoredSettingIsReadWhenASoundButtonStarts) {
    // The valid rows begin with the opposite value, so the result can only come from the store.
    // The two invalid rows begin once with true and once with false, which shows that the old
    // value is kept and not replaced by a fixed default.
    struct Case {
        const char* stored;
        bool before;
        bool after;
        bool error;
    } cases[] = {
        {"False", true, false, false},
        {"True", false, true, false},
        {"false", true, true, true},  // neither "True" nor "False": the setting keeps its value
        {"", false, false, true},
    };
    for (const Case& c : cases) {
        ButtonSound::isSoundOn = c.before;
        platform::StoredSettings::SetString("isSoundOn", c.stored);
        // Cleared for each case, so that an error from the row before is not counted again.
        app->Log().Clear();
        ButtonSound* s = MakeSoundButton();
        app->Step();
        EXPECT_EQ(ButtonSound::isSoundOn, c.after) << "stored '" << c.stored << "'";
        EXPECT_EQ(app->Log().Contains("isSoundOn"), c.error) << "stored '" << c.stored << "'";
        // After an invalid value OnStart returns before it sets a sprite, so there is no picture
        // to compare.
        if (!c.error) {
            EXPECT_EQ(s->buttonImage->sprite, c.after ? s->soundOnSprite : s->soundOffSprite);
        }
        // Removed before the next row, so that a single sound button exists at a time.
        platform::Destroy(s->Owner());
        app->Step();
    }
}

TEST_F(SoundTest, TheMusicFollowsTheDepthWhenTheSettingChanges) {
    struct Case {
        int depth;
        const char* category;
        bool paintingTrack;
    } cases[] = {
        {1, "", false}, {2, "Bucket", false}, {2, "Splash", false}, {3, "Bucket", true}, {3, "Brush", true},
    };
    ButtonSound* s = MakeSoundButton();
    app->Step();
    for (const Case& c : cases) {
        // Depth is the length of the stack, so the entries can be any text.
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        // Two presses bring the setting back to on, so each row starts alike and the second press
        // chooses the music for the new depth.
        s->SoundButtonClicked();  // off
        ASSERT_FALSE(ButtonSound::isSoundOn);
        s->SoundButtonClicked();  // on again
        // At painting depth the track is changed by a routine, which gets a frame to run.
        app->Step();
        if (c.paintingTrack) {
            EXPECT_TRUE(IsPaintingTrack(Music())) << "depth " << c.depth << " plays " << Describe(Music());
        } else {
            EXPECT_EQ(Music(), AudioManager::Instance->bgMusic)
                << "depth " << c.depth << " in " << c.category << " plays " << Describe(Music());
        }
    }
}

TEST_F(SoundTest, ClicksSoundOnlyWhileSoundIsOn) {
    // The player counts from its creation, so the test compares differences and not totals.
    const int before = AudioManager::Instance->ButtonSoundCount();
    PlayClickIfSoundOn();
    PlayBrushClickIfSoundOn();
    EXPECT_EQ(AudioManager::Instance->ButtonSoundCount() - before, 2);
    ButtonSound::isSoundOn = false;
    PlayClickIfSoundOn();
    PlayBrushClickIfSoundOn();
    // Still 2: the two calls made with sound off added nothing.
    EXPECT_EQ(AudioManager::Instance->ButtonSoundCount() - before, 2);
}

TEST_F(SoundTest, TurningSoundOffClicksOnceAndTurningItOnDoesNot) {
    ButtonSound* s = MakeSoundButton();
    app->Step();
    const int before = AudioManager::Instance->ButtonSoundCount();
    s->SoundButtonClicked();
    EXPECT_EQ(AudioManager::Instance->ButtonSoundCount() - before, 1) << "the click sounds before the switch";
    // The setting is still off when this press asks for its click, so the count stays at one above
    // `before`.
    s->SoundButtonClicked();
    EXPECT_EQ(AudioManager::Instance->ButtonSoundCount() - before, 1);
}

TEST_F(SoundTest, APaintingScreenSwitchesToARandomTrackAfterItsDelay) {
    AudioManager* player = AudioManager::Instance.Get();
    player->PlayBackgroundMusic(player->bgMusic);
    platform::SceneObject* screen = platform::CreateObject("PaintingScreen");
    // A bare component is enough to own the routine, standing in for the painting screen whose
    // lifetime would bound it.
    auto* owner = screen->AddComponent<platform::Component>();
    owner->StartRoutine(player->ChangeMusic(0.1f));
    // The checks fall at about 0.05 s and 0.15 s, on either side of the 0.1 s delay.
    app->RunFor(0.05f);
    EXPECT_EQ(Music(), player->bgMusic) << "not before 0.1 s";
    app->RunFor(0.1f);
    EXPECT_TRUE(IsPaintingTrack(Music())) << Describe(Music());
    EXPECT_FLOAT_EQ(player->bgMusicSource->Volume(), 0.7f);

    // A fixed seed makes the picks the same in each run, so the test cannot fail now and then by
    // chance.
    platform::Random::Seed(7);
    std::set<platform::AudioClip*> picked;
    // With three equally likely tracks, the chance that 40 picks miss one is about 3 × (2/3)^40,
    // less than one in a million.
    for (int k = 0; k < 40; ++k) {
        owner->StartRoutine(player->ChangeMusic(0.0f));
        app->Step();
        picked.insert(Music().get());
    }
    EXPECT_EQ(picked.size(), 3u) << "every painting track can be picked";
}

TEST_F(SoundTest, NoPaintingTracksKeepsTheCurrentMusicAndReportsIt) {
    AudioManager* player = AudioManager::Instance.Get();
    player->PlayBackgroundMusic(player->bgMusic);
    // Empties the list before the routine starts, so the pick finds no track once its delay is
    // over.
    player->bgMusicWhileDrawing.clear();
    player->StartRoutine(player->ChangeMusic(0.1f));
    app->RunFor(0.2f);
    // The error has to name the empty list, so that the log tells which layout field to fill.
    EXPECT_TRUE(app->Log().Contains("bgMusicWhileDrawing"));
    EXPECT_EQ(Music(), player->bgMusic);
}

}  // namespace
}  // namespace huebloom
