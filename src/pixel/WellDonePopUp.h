// What a pixel picture opens once every cell has its colour: "Well done!" over the painting as it
// is, then the next picture of the gallery or back to the gallery; its close button (and the back
// key) keeps the user on the finished picture. Its buttons are found by name in the whole scene.
// Relies on PopUp, PixelPaint and the scene fader.
#pragma once

#include "shell/PopUp.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace huebloom {

class WellDonePopUp : public PopUp {
public:
    static constexpr const char* kName = "WellDonePopUp";

    platform::Ref<platform::Button> nextButton;
    platform::Ref<platform::Button> backButton;
    platform::Ref<platform::Button> stayButton;
    platform::Ref<platform::Image> picture;

    static void Describe(platform::Fields& f);
    void OnStart() override;

    void OnNextPictureClicked();
    void OnBackClicked();

private:
    void ShowPainting();
};

}  // namespace huebloom
