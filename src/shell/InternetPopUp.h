// The no-internet dialog: Retry closes it and runs the internet check again (a success reopens the
// popup the feature had recorded in GlobalVariables::lastPopUp; a failure brings a new internet
// popup); Cancel closes it under the banner rule. Relies on PopUp and GameController.
#pragma once

#include "shell/PopUp.h"

namespace platform {
class Button;
}

namespace huebloom {

class InternetPopUp : public PopUp {
public:
    platform::Ref<platform::Button> retryButton;
    platform::Ref<platform::Button> cancelButton;

    void OnRetryButtonClicked();
    // Runs after this popup is gone, so it uses none of its state.
    static void OnSuccessInternetCheck();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
