// The base of every popup: the shared close (click, fade the backdrop, shrink the panel, then 0.5 s
// later clear isPopUpOpen and destroy the popup) and the banner rule the dialogs apply when they
// close without leaving the screen. Opening is GameController's. Relies on tweens, routines and the
// advertising seam.
#pragma once

#include "platform/routine.h"
#include "platform/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

// When a closing popup asks for the banner again.
enum class BannerRule {
    GalleryOrPainting,  // depth 2 or 3, category not "Splash"
    PaintingOnly,       // depth 3, category not "Splash"
};

class PopUp : public platform::Component {
public:
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr float kCloseAlphaSeconds = 0.1f;
    static constexpr float kCloseScaleSeconds = 0.2f;

    void OnCloseButtonClicked();
    platform::Routine ClosePopUp();

    // Shows the banner again when the rule holds for the current depth and category.
    static void ApplyBannerRule(BannerRule rule);
    static bool BannerRuleHolds(BannerRule rule);

    static void Describe(platform::Fields& f);
};

}  // namespace huebloom
