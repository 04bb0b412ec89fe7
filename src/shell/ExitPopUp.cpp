/*
 * Asks the user to confirm leaving a screen. Start-up finds the two buttons and the text, saves a
 * bucket or pixel picture when not on the main menu, hides the banner and fills in the question.
 * Yes closes the popup and then splits on depth, either into a delayed quit or into a transition
 * back. Depth and category are read from GlobalVariables, so both must be current before the popup
 * starts.
 */
#include "shell/ExitPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/ModeHooks.h"
#include "shell/SceneFader.h"

namespace huebloom {

void ExitPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Method("OnOKButtonClicked", &ExitPopUp::OnOKButtonClicked);
}

// Depth is tested before category, so a "Splash" category left set while on the main menu still
// gives the question about the app.
const char* ExitPopUp::QuestionFor(int depth, const std::string& category) {
    if (depth == kDepthMainMenu) return "Are you sure to exit from the App?";
    if (category == "Splash") return "Are you sure to exit from this page?";
    return "Are you sure to save the Art & exit from this page?";
}

void ExitPopUp::OnStart() {
    okButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes");
    cancelButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_No");
    confirmationText = GlobalVariables::FindObjectWithComponent<platform::Text>("Text_Confirmation");

    // Saved when the question opens, whatever the answer: a failed save is then told on the screen
    // the user is looking at, not on one that is going away.
    if (GlobalVariables::Depth() != kDepthMainMenu && GlobalVariables::CategoryIs("Bucket")) ModeHooks::Save(PaintType::Bucket);
    if (GlobalVariables::Depth() != kDepthMainMenu && GlobalVariables::CategoryIs("Pixel")) ModeHooks::Save(PaintType::Pixel);

    platform::Ads::HideBanner();
    BindButton(okButton, [this] { OnOKButtonClicked(); });
    BindCloseButton(cancelButton, BannerRule::PaintingOnly);
    OnOpenChangePopUpText();
}

void ExitPopUp::OnOpenChangePopUpText() {
    if (confirmationText) confirmationText->SetText(QuestionFor(GlobalVariables::Depth(), GlobalVariables::currentPaintCategory));
}

void ExitPopUp::OnOKButtonClicked() {
    OnCloseButtonClicked();
    platform::Ads::DestroyBanner();
    GameController* controller = GameController::Instance.Get();
    // The depth is read again at the click, and depths below the main menu's quit as well.
    if (GlobalVariables::Depth() <= kDepthMainMenu) {
        if (controller) controller->StartRoutine(QuitApp());
        else StartRoutine(QuitApp());
        return;
    }
    LeaveToGallery();
}

void ExitPopUp::LeaveToGallery() {
    // Set before the transition starts, because DrawingMenuController reads the flag in its
    // OnStart, takes the rate-us decision and clears it.
    if (GameController* controller = GameController::Instance.Get()) controller->isBackToDrawingMenu = true;
    GlobalVariables::isGoingBack = true;
    SceneFader::PlayTransition("", GameController::TransitionSeconds());
}

platform::Routine ExitPopUp::QuitApp() {
    co_await platform::WaitForSeconds(kQuitDelaySeconds);
    platform::Ads::DestroyBanner();
    platform::Quit();
}

}  // namespace huebloom
