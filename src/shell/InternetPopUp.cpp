/*
 * Wires the dialog's two buttons and carries a retry through: the popup closes first, then
 * GameController runs the check with one callback for success and one for failure. Neither
 * callback touches this popup, which may be gone by then.
 */
#include "shell/InternetPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void InternetPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("retryButton", &InternetPopUp::retryButton)
        .Field("cancelButton", &InternetPopUp::cancelButton)
        .Method("OnRetryButtonClicked", &InternetPopUp::OnRetryButtonClicked);
}

void InternetPopUp::OnStart() {
    platform::Ads::HideBanner();
    BindButton(retryButton, [this] { OnRetryButtonClicked(); });
    BindCloseButton(cancelButton, BannerRule::GalleryOrPainting);
}

void InternetPopUp::OnRetryButtonClicked() {
    OnCloseButtonClicked();
    GameController* controller = GameController::Instance.Get();
    if (!controller) return;
    // The failure callback can run after the controller is destroyed, so it holds a Ref and tests
    // it instead of keeping the raw pointer.
    platform::Ref<GameController> c(controller);
    controller->CheckInternetConnection(&InternetPopUp::OnSuccessInternetCheck, [c] {
        if (c) c->InternetNotAvailable();
    });
}

void InternetPopUp::OnSuccessInternetCheck() {
    GlobalVariables::isInternetAvailable = true;
    GlobalVariables::DestroyObjectWithTag("LoadingPopUp");
    if (GameController::Instance) GameController::Instance->OpenPopUp(GlobalVariables::lastPopUp);
}

}  // namespace huebloom
