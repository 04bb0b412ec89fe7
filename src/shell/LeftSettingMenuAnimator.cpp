/*
 * Moves the menu's children between a stack at height 0 and a column below it, using short tweens.
 * OnStart collects the children and wires the buttons, so it has to run before a press can open
 * anything. flag then decides whether a press on the settings button opens or folds the menu, and
 * the close button is active only while it is open. Opening also shrinks the covered buttons of
 * the screen, and folding brings them back. The running tweens are kept in one list so that
 * OnDestroy can stop them.
 */
#include "shell/LeftSettingMenuAnimator.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/uilayout.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

std::string LeftSettingMenuAnimator::ButtonName(SettingButtons button) {
    switch (button) {
        case SettingButtons::Close: return "Button_Close";
        case SettingButtons::Help: return "Button_Help";
        case SettingButtons::Setting: return "Button_Setting";
        case SettingButtons::Sound: return "Button_Sound";
        case SettingButtons::RateUs: return "Button_RateUs";
    }
    return {};
}

// The limit itself counts as wide: 1999 pixels give 1400, 2000 give 1650.
float LeftSettingMenuAnimator::FirstChildWidthFor(int screenWidthPixels) {
    return screenWidthPixels < kWideScreenPixels ? kNarrowWidth : kWideWidth;
}

void LeftSettingMenuAnimator::Describe(platform::Fields& f) {
    f.Field("moveDistanceInY", &LeftSettingMenuAnimator::moveDistanceInY)
        .Field("coveredWhileOpen", &LeftSettingMenuAnimator::coveredWhileOpen)
        .Method("OnSettingButtonClick", &LeftSettingMenuAnimator::OnSettingButtonClick)
        .Method("SetToInitPosition", &LeftSettingMenuAnimator::SetToInitPosition);
}

// A missing child or Button is logged and returned as null, so OnStart tests each result and still
// wires the others.
platform::Button* LeftSettingMenuAnimator::ChildButton(SettingButtons which) const {
    platform::SceneObject* child = Owner()->FindChild(ButtonName(which));
    platform::Button* button = child ? child->GetComponent<platform::Button>() : nullptr;
    if (!button) platform::LogError("LeftSettingsMenu '" + Owner()->Path() + "' has no button child " + ButtonName(which));
    return button;
}

void LeftSettingMenuAnimator::OnStart() {
    buttonList.clear();
    for (platform::SceneObject* child : Owner()->Children()) buttonList.emplace_back(child);
    // The last child comes first and so gets index 0, the place that does not move when the column
    // opens.
    std::reverse(buttonList.begin(), buttonList.end());

    closeButton = ChildButton(SettingButtons::Close);
    if (platform::Button* setting = ChildButton(SettingButtons::Setting))
        setting->onClick.AddListener([this] { OnSettingButtonClick(); });
    if (platform::Button* help = ChildButton(SettingButtons::Help))
        help->onClick.AddListener([] {
            PlayClickIfSoundOn();
            if (GameController::Instance) GameController::Instance->OpenPopUp("HelpPopUp");
            else platform::LogError("LeftSettingsMenu: no GameController to open HelpPopUp");
        });
    if (platform::Button* rateUs = ChildButton(SettingButtons::RateUs))
        rateUs->onClick.AddListener([] {
            PlayClickIfSoundOn();
            // Set before the popup opens, so it is already in place when the popup starts.
            GlobalVariables::rateUsOpen = "Setting";
            if (GameController::Instance) GameController::Instance->OpenPopUp("RateUsPopUp");
            else platform::LogError("LeftSettingsMenu: no GameController to open RateUsPopUp");
        });

    ApplyFirstChildWidth();

    if (closeButton) {
        closeButton->onClick.AddListener([this] {
            PlayClickIfSoundOn();
            SetToInitPosition();
        });
        closeButton->Owner()->SetActive(false);
    }
}

// Remembers the width it was chosen for, which lets OnUpdate leave the layout alone until the
// screen width changes.
void LeftSettingMenuAnimator::ApplyFirstChildWidth() {
    widthForScreen_ = platform::Screen::width();
    if (Owner()->ChildCount() > 0)
        platform::UiLayout::SetSizeWithCurrentAnchors(Owner()->Child(0), platform::UiAxis::Horizontal,
                                                      FirstChildWidthFor(widthForScreen_));
}

void LeftSettingMenuAnimator::OnUpdate() {
    // A window resized across the 2000-pixel line gets the other width, as a fresh screen would.
    if (platform::Screen::width() != widthForScreen_) ApplyFirstChildWidth();
}

void LeftSettingMenuAnimator::MoveTo(platform::SceneObject* button, float y) {
    // Finished tweens are dropped here so that a menu opened all day keeps a short list.
    std::erase_if(tweeners, [](const platform::TweenHandle& t) { return !t.IsRunning(); });
    tweeners.push_back(platform::TweenAnchoredPositionY(button, y, kTweenSeconds));
}

void LeftSettingMenuAnimator::OnSettingButtonClick() {
    PlayClickIfSoundOn();
    if (flag) {
        SetToInitPosition();
        return;
    }
    // With the default distance of 150, the entries go to 0, -150, -300 and so on. A destroyed
    // entry is skipped but keeps its index, so its place in the column stays empty.
    for (size_t k = 0; k < buttonList.size(); ++k)
        if (platform::SceneObject* b = buttonList[k].Get()) MoveTo(b, -(static_cast<float>(k) * moveDistanceInY));
    flag = true;
    if (closeButton) closeButton->Owner()->SetActive(true);
    ScaleCovered(0);
}

// Takes 0 to hide and 1 to restore. Restoring goes to exactly 1, not to a remembered scale, so
// buttons listed in coveredWhileOpen need to be laid out at scale 1.
void LeftSettingMenuAnimator::ScaleCovered(float scale) {
    std::erase_if(tweeners, [](const platform::TweenHandle& t) { return !t.IsRunning(); });
    for (auto& covered : coveredWhileOpen)
        if (covered) tweeners.push_back(platform::TweenScale(covered.Get(), {scale, scale, 1}, kTweenSeconds));
}

// Can also be called on a folded menu, where the tweens simply lead to the resting values. It
// plays no click itself; the button handlers do that before calling it.
void LeftSettingMenuAnimator::SetToInitPosition() {
    for (auto& b : buttonList)
        if (b) MoveTo(b.Get(), 0);
    flag = false;
    if (closeButton) closeButton->Owner()->SetActive(false);
    ScaleCovered(1);
}

// The covered buttons are not this component's own and may outlive it, so tweens still running on
// them are stopped here.
void LeftSettingMenuAnimator::OnDestroy() {
    for (auto& t : tweeners) t.Stop();
    tweeners.clear();
}

}  // namespace huebloom
