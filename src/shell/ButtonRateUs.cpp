/*
 * Opens the rate-us popup on a click: OnStart hooks the handler to the button on the same object,
 * and the handler notes the origin, folds the side menu and asks GameController for the popup.
 */
#include "shell/ButtonRateUs.h"

#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/LeftSettingMenuAnimator.h"

namespace huebloom {

void ButtonRateUs::Describe(platform::Fields& f) { f.Method("OnRateUsButtonClicked", &ButtonRateUs::OnRateUsButtonClicked); }

void ButtonRateUs::OnStart() {
    if (auto* button = GetComponent<platform::Button>()) {
        // A click that arrives after this component is gone finds `self` empty and does nothing.
        platform::Ref<ButtonRateUs> self(this);
        button->onClick.AddListener([self] {
            if (self) self->OnRateUsButtonClicked();
        });
    }
}

void ButtonRateUs::OnRateUsButtonClicked() {
    PlayClickIfSoundOn();
    // Set before the popup opens, so the origin is already in place when it starts.
    GlobalVariables::rateUsOpen = "Setting";
    if (auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu"))
        menu->SetToInitPosition();
    if (GameController::Instance) GameController::Instance->OpenPopUp("RateUsPopUp");
}

}  // namespace huebloom
