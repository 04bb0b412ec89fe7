// The base of every popup: the shared close (click, fade the backdrop, shrink the panel, then 0.5 s
// later clear isPopUpOpen and destroy the popup), the banner rule the dialogs apply when they
// close without leaving the screen, and the binding of a dialog's buttons. Opening is
// GameController's. Relies on tweens, routines and the advertising seam.
#pragma once

#include <functional>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Button;
class Fields;
}  // namespace platform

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

protected:
    // Both listen weakly: a click that arrives after the popup is gone does nothing. A missing
    // button binds nothing.
    void BindButton(const platform::Ref<platform::Button>& button, std::function<void()> action);
    // The dismissing answer: the shared close, then the banner as `rule` has it.
    void BindCloseButton(const platform::Ref<platform::Button>& button, BannerRule rule);
};

}  // namespace huebloom
