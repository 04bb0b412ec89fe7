/*
 * Asks before the current picture is cleared. Opening it finds the two buttons, hides the banner
 * and binds them; Yes closes the popup and then passes the current mode to the hook table.
 */
#include "shell/ClearPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/GlobalVariables.h"
#include "shell/ModeHooks.h"
#include "shell/PaintType.h"

namespace huebloom {

void ClearPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Method("OnOKButtonClicked", &ClearPopUp::OnOKButtonClicked);
}

void ClearPopUp::OnStart() {
    okButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes");
    cancelButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_No");
    platform::Ads::HideBanner();
    BindButton(okButton, [this] { OnOKButtonClicked(); });
    BindCloseButton(cancelButton, BannerRule::PaintingOnly);
}

void ClearPopUp::OnOKButtonClicked() {
    // Closed before the mode is looked at, so the popup goes away even when the category cannot be
    // parsed. In that case no hook runs and the picture stays.
    OnCloseButtonClicked();
    std::optional<PaintType> mode = ParsePaintType(GlobalVariables::currentPaintCategory);
    if (!mode) {
        platform::LogError("Can not parse string to enum");
        return;
    }
    ModeHooks::Clear(*mode);
}

}  // namespace huebloom
