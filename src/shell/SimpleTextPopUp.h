// The simple message popup: shows GlobalVariables::popUpText and closes on its one button, then
// asks for the banner again under the banner rule. It does not choose the message (the feature
// that opens it does). Relies on PopUp, the UI button and text.
#pragma once

#include "shell/PopUp.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace huebloom {

class SimpleTextPopUp : public PopUp {
public:
    platform::Ref<platform::Button> closeButton;
    platform::Ref<platform::Text> textToShow;

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
