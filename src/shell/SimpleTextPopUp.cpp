/*
 * Hides the banner and copies the shared message into its text once, at start, so the opener must
 * set popUpText first; closing and its banner rule go to BindCloseButton.
 */
#include "shell/SimpleTextPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void SimpleTextPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("closeButton", &SimpleTextPopUp::closeButton).Field("textToShow", &SimpleTextPopUp::textToShow);
}

void SimpleTextPopUp::OnStart() {
    platform::Ads::HideBanner();
    if (textToShow) textToShow->SetText(GlobalVariables::popUpText);
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
}

}  // namespace huebloom
