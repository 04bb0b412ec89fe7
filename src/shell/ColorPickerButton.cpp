/*
 * Opens the colour picker popup on a click and, in each late update, keeps the button on the first
 * free slot of followEntries. Without followEntries, or without a rectangle of its own, the button
 * is never moved from here.
 */
#include "shell/ColorPickerButton.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/ColorPickerPopUp.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void ColorPickerButton::Describe(platform::Fields& f) {
    f.Field("followEntries", &ColorPickerButton::followEntries).Method("OpenPicker", &ColorPickerButton::OpenPicker);
}

void ColorPickerButton::OnLateUpdate() {
    platform::SceneObject* entries = followEntries.Get();
    platform::UiRect* own = Owner()->Rect();
    if (!entries || !own) return;
    // All slots taken: the button stays where the layout put it.
    for (platform::SceneObject* slot : entries->Children()) {
        // A slot is free when its own active flag is off; slots without a rectangle are passed
        // over. With slots 0 to 4 active and 5 inactive, the button takes slot 5's position and
        // the loop ends there.
        if (slot->ActiveSelf() || !slot->Rect()) continue;
        // Assigned only when it differs, so a button already in place is not written to in each
        // frame.
        if (own->anchoredPosition != slot->Rect()->anchoredPosition) own->anchoredPosition = slot->Rect()->anchoredPosition;
        return;
    }
}

void ColorPickerButton::OnStart() {
    auto* button = GetComponent<platform::Button>();
    if (!button) {
        platform::LogError("ColorPickerButton on '" + Owner()->Path() + "' has no Button");
        return;
    }
    platform::Ref<ColorPickerButton> self(this);
    button->onClick.AddListener([self] {
        if (self) self->OpenPicker();
    });
}

void ColorPickerButton::OpenPicker() {
    // Tested before the sound, so a tap ignored because of an open popup is also silent.
    if (GlobalVariables::isPopUpOpen) return;
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogWarning("ColorPickerButton: no game controller to open the picker with");
        return;
    }
    PlayClickIfSoundOn();
    controller->OpenPopUp(ColorPickerPopUp::kTemplateName);
}

}  // namespace huebloom
