/*
 * Wires the Button on the same object to a click sound followed by a request that GameController
 * open "ClearPopUp". A missing Button is logged at start, and a missing controller at the click,
 * after the sound has been requested.
 */
#include "shell/ClearButton.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"

namespace huebloom {

void ClearButton::Describe(platform::Fields& f) { f.Method("OnClearButtonClicked", &ClearButton::OnClearButtonClicked); }

void ClearButton::OnStart() {
    if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener([this] { OnClearButtonClicked(); });
    else platform::LogError("ClearButton on '" + Owner()->Path() + "' has no Button");
}

void ClearButton::OnClearButtonClicked() {
    PlayClickIfSoundOn();
    if (GameController::Instance) GameController::Instance->OpenPopUp("ClearPopUp");
    else platform::LogError("ClearButton: no GameController to open ClearPopUp");
}

}  // namespace huebloom
