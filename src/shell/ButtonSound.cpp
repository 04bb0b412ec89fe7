/*
 * Keeps one process-wide sound setting in step with the stored value, the button's picture and the
 * music. Starting reads the store and then applies the setting; a press flips it, applies it and
 * writes it back.
 */
#include "shell/ButtonSound.h"

#include <string>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

bool ButtonSound::isSoundOn = true;

void ButtonSound::Describe(platform::Fields& f) {
    f.Field("soundOnSprite", &ButtonSound::soundOnSprite)
        .Field("soundOffSprite", &ButtonSound::soundOffSprite)
        .Method("SoundButtonClicked", &ButtonSound::SoundButtonClicked);
}

void ButtonSound::OnStart() {
    buttonImage = GetComponent<platform::Image>();
    if (auto* button = GetComponent<platform::Button>()) {
        // The listener checks this reference on each click, so it does nothing once the component
        // is gone.
        platform::Ref<ButtonSound> self(this);
        button->onClick.AddListener([self] {
            if (self) self->SoundButtonClicked();
        });
    }
    // With no stored value the setting keeps what it holds, and nothing is written until the first
    // press.
    if (platform::StoredSettings::HasKey(kSettingKey)) {
        std::string stored = platform::StoredSettings::GetString(kSettingKey);
        if (stored == "True") isSoundOn = true;
        else if (stored == "False") isSoundOn = false;
        else {
            // The start-up stops here: the setting, the sprite and the music stay as they were.
            platform::LogError("ButtonSound: stored \"isSoundOn\" is neither \"True\" nor \"False\": '" + stored + "'");
            return;
        }
    }
    ShowCurrentSprite();
    ManageAudio();
}

void ButtonSound::ShowCurrentSprite() {
    if (buttonImage) buttonImage->SetSprite(isSoundOn ? soundOnSprite : soundOffSprite);
}

void ButtonSound::ManageAudio() {
    AudioManager* player = AudioManager::Instance.Get();
    if (!player) return;
    if (!isSoundOn) {
        player->StopAllMusic();
    } else if (GlobalVariables::Depth() == kDepthPainting) {
        // The routine runs on this component, so it ends if the button's object goes away first.
        StartRoutine(player->ChangeMusic(0.0f));
    } else {
        player->PlayBackgroundMusic(player->bgMusic);
    }
}

void ButtonSound::SoundButtonClicked() {
    // Has to come before the flip: switching off still clicks, while switching on is silent
    // because the setting is still false here.
    PlayClickIfSoundOn();
    isSoundOn = !isSoundOn;
    ShowCurrentSprite();
    ManageAudio();
    platform::StoredSettings::SetString(kSettingKey, isSoundOn ? "True" : "False");
}

}  // namespace huebloom
