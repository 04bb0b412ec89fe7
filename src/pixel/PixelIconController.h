// One picture of the pixel gallery: 2.1 s after it starts, a tap on it hands the picture (its
// number, its material and its grid size) to the painting screen, fades over to "6.Pixel" and logs
// the selection; an icon whose picture cannot be opened says why in the message popup instead.
// Which icon is tappable is the gallery strip's. Relies on the UI button, UIGridRenderer,
// GridSizeHolder, GlobalVariables, GameController's popups, SceneFader and the analytics catalogue.
#pragma once

#include <string>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Button;
class Fields;
}  // namespace platform

namespace huebloom {

class UIGridRenderer;

class PixelIconController : public platform::Component {
public:
    static constexpr float kRegisterDelay = 2.1f;
    static constexpr const char* kPaintingScene = "6.Pixel";

    platform::Ref<platform::Button> button;
    platform::Ref<UIGridRenderer> uiGridLine;
    // Set by the gallery when the picture cannot be opened: what a tap tells instead of opening it.
    std::string cannotOpenMessage;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    platform::Routine RegisterEvent();
    void OnButtonClicked();
};

}  // namespace huebloom
