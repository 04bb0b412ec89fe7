// The button at the end of a painting screen's palette that opens the colour picker popup (its
// click, the button click sound first). Given a palette whose entries are placed slots that the
// screen fills (the pixel palette), it takes the place of the first slot left empty, so it follows
// the picture's last colour. It opens nothing over another popup, and nothing before the game
// controller exists. Relies on the UI button and GameController's popups.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ColorPickerButton : public platform::Component {
public:
    // Optional: the container of placed entry slots to follow.
    platform::Ref<platform::SceneObject> followEntries;

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnLateUpdate() override;
    void OpenPicker();
};

}  // namespace huebloom
