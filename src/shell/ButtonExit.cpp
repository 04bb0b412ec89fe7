/*
 * Gives a screen's back button and the back key one common way out, wired up by a routine after a
 * delay. A key press goes through a chain: a popup or transition swallows it, an open side menu or
 * a registered fold uses it up, and otherwise it presses the Button, whose listener runs the exit
 * action. The folds are one list shared by all instances, and an entry stays until it is removed
 * by its id.
 */
#include "shell/ButtonExit.h"

#include <utility>
#include <vector>

#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/LeftSettingMenuAnimator.h"
#include "shell/PopUp.h"
#include "shell/SceneFader.h"

namespace huebloom {

void ButtonExit::Describe(platform::Fields& f) { f.Method("OnButtonExitClicked", &ButtonExit::OnButtonExitClicked); }

void ButtonExit::OnStart() { StartRoutine(RegisterEvent()); }

platform::Routine ButtonExit::RegisterEvent() {
    co_await platform::WaitForSeconds(kRegisterDelaySeconds);
    platform::Button* button = GetComponent<platform::Button>();
    if (!button) {
        platform::LogError("ButtonExit on '" + Owner()->Path() + "' has no Button");
        co_return;
    }
    // The early return for a gallery leaves only OnButtonExitClicked, so the menu is folded after
    // either outcome.
    button->onClick.AddListener([this] {
        OnButtonExitClicked();
        auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
        if (menu) menu->SetToInitPosition();
        else platform::LogError("ButtonExit: no LeftSettingsMenu with a LeftSettingMenuAnimator on this screen");
    });
    backKeyListener_ = platform::Input::BackKey().AddListener([this] { OnBackKey(); });
    registered_ = true;
}

namespace {

std::vector<std::pair<int, std::function<bool()>>>& Folds() {
    static std::vector<std::pair<int, std::function<bool()>>> folds;
    return folds;
}

// isPopUpOpen is not enough here: it stays set after the loading popup is removed by its tag.
bool PopUpShown() {
    // A popup already marked for destruction does not count, even if the tree still holds it.
    for (platform::SceneObject* root : platform::SceneRuntime::Current().Roots())
        for (PopUp* p : root->GetComponentsInChildren<PopUp>())
            if (!p->IsDestroying() && !p->Owner()->IsDestroying()) return true;
    return false;
}

}  // namespace

// Ids count up from 1 and are not reused, so removing a stale id leaves other entries alone.
int ButtonExit::AddFoldOnBack(std::function<bool()> fold) {
    static int next = 1;
    Folds().emplace_back(next, std::move(fold));
    return next++;
}

void ButtonExit::RemoveFoldOnBack(int id) {
    std::erase_if(Folds(), [id](const auto& f) { return f.first == id; });
}

void ButtonExit::OnBackKey() {
    if (!IsActiveAndEnabled() || IsDestroying()) return;
    if (PopUpShown() || SceneFader::canvasObject) return;
    // An open side menu is on top of the screen: the key folds it, as its close button would.
    auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
    if (menu && menu->flag) {
        if (platform::Button* close = menu->closeButton.Get()) close->Press();
        else menu->SetToInitPosition();
        return;
    }
    // A copy: folding may remove the entry.
    const auto folds = Folds();
    // Asked in the order they were added; the first to answer true ends the press, so one press
    // folds one thing.
    for (const auto& f : folds)
        if (f.second()) return;
    // Pressed as a pointer would: an inactive or non-interactable button ignores it.
    if (auto* button = GetComponent<platform::Button>()) button->Press();
}

void ButtonExit::OnButtonExitClicked() {
    PlayClickIfSoundOn();
    // With the stack at "2.MainMenu", "3.DrawingMenu" and category "Bucket" this goes back at
    // once; "7.Splash" has the same depth but falls through to the question.
    if (GlobalVariables::Depth() == kDepthGallery && !GlobalVariables::CategoryIs("Splash")) {
        GlobalVariables::isGoingBack = true;
        SceneFader::PlayTransition("", GameController::TransitionSeconds());
        return;
    }
    if (GameController::Instance) GameController::Instance->OpenPopUp("ExitPopUp");
    else platform::LogError("ButtonExit: no GameController to open ExitPopUp");
}

void ButtonExit::OnDestroy() {
    // The listener holds a raw `this`, so it must go before the component does. An id of 0 means
    // the object was destroyed before the delay had passed and nothing was registered.
    if (backKeyListener_) platform::Input::BackKey().RemoveListener(backKeyListener_);
    backKeyListener_ = 0;
}

}  // namespace huebloom
