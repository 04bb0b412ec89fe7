// The clear-page confirmation of the painting screens: Yes closes it and clears the current
// mode's picture through the mode hook table; No closes it under the banner rule. Its buttons are
// found by the names "Button_Yes" and "Button_No" in the whole scene. Relies on PopUp and ModeHooks.
#pragma once

#include "shell/PopUp.h"

namespace platform {
class Button;
}

namespace huebloom {

class ClearPopUp : public PopUp {
public:
    platform::Ref<platform::Button> okButton;
    platform::Ref<platform::Button> cancelButton;

    void OnOKButtonClicked();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
