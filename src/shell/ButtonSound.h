// The sound button of the settings side menu ("Button_Sound") and owner of the sound setting that
// every other class tests before it plays anything. It stores the setting as "True"/"False" under
// "isSoundOn" and brings the music in line with it by depth. It does not play clicks for others
// (AudioManager does). Relies on storage.h, the UI button and image, and AudioManager.
#pragma once

#include <memory>

#include "platform/core/scene.h"

namespace platform {
class Fields;
class Image;
class Sprite;
}  // namespace platform

namespace huebloom {

class ButtonSound : public platform::Component {
public:
    static constexpr const char* kSettingKey = "isSoundOn";

    // The sound setting; true in every run until a sound button reads the stored value.
    static bool isSoundOn;

    std::shared_ptr<platform::Sprite> soundOnSprite;
    std::shared_ptr<platform::Sprite> soundOffSprite;
    platform::Ref<platform::Image> buttonImage;

    void SoundButtonClicked();
    // Off: stop everything; depth 3: a random painting track at once; else the menu music.
    void ManageAudio();

    static void ResetForTesting() { isSoundOn = true; }

    static void Describe(platform::Fields& f);
    void OnStart() override;

private:
    void ShowCurrentSprite();
};

}  // namespace huebloom
