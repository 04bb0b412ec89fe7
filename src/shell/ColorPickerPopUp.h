// The colour picker of the painting screens, opened as a popup from the button at the end of each
// screen's palette: a hue strip and a saturation/brightness square whose colour becomes the
// screen's current colour as the finger moves, the last eight colours chosen this way, the "my
// colours" palette (add the current colour with +, remove one with its small x), and an eyedropper
// that hides the panel until the next tap on the picture, whose colour it then takes. The screen
// is reached through ColorTarget only; the lists are OwnColors'. Its parts are found by name in its
// template (PopUps/ColorPickerPopUp). Relies on PopUp, HsvPicker and the UI buttons and images.
#pragma once

#include <optional>

#include "platform/core/types.h"
#include "platform/ui/pointerevents.h"
#include "shell/PopUp.h"

namespace platform {
class HsvPicker;
class Image;
}  // namespace platform

namespace huebloom {

class ColorPickerPopUp : public PopUp, public platform::IPointerClickHandler {
public:
    static constexpr const char* kTemplateName = "ColorPickerPopUp";
    static constexpr float kRecentStep = 108;
    static constexpr float kMineStep = 124;
    static constexpr int kMinePerRow = 6;

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnDisable() override;
    // While the eyedropper waits, a tap anywhere over the picture picks its colour.
    void OnPointerClick(platform::PointerEventData& e) override;

    // A colour made current from here (the picker, a recent or own swatch, the eyedropper).
    void Choose(const platform::Color& color, bool fromPicker = false);
    void StartEyedropper();
    void StopEyedropper();
    void AddCurrentToMine();
    void RemoveFromMine(platform::Color32 color);
    bool Picking() const { return picking_; }

private:
    void BuildRows();
    void ShowCurrent();
    platform::SceneObject* Part(const char* path) const;
    platform::SceneObject* AddSwatch(platform::SceneObject* row, platform::Color32 color, platform::Vector2 at, float size);

    std::optional<platform::Color> chosen_;  // set once the user has chosen here
    bool picking_ = false;
    float backdropAlpha_ = 0;
};

}  // namespace huebloom
