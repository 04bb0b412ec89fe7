// The base of every popup: the shared close (click, fade the backdrop, shrink the panel, then 0.5 s
// later clear isPopUpOpen and destroy the popup), the banner rule the dialogs apply when they
// close without leaving the screen, the binding of a dialog's buttons, and the back key, which
// presses the dismissing button of the popup on top (and nothing below it). Opening is
// GameController's. Relies on tweens, routines, input.h and the advertising seam.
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

    // The open popup drawn over every other one (null when none is open); a closing one no longer
    // counts.
    static PopUp* TopOpen();
    bool IsClosing() const { return closing_; }

    void OnEnable() override;
    void OnDisable() override;

    // Shows the banner again when the rule holds for the current depth and category.
    static void ApplyBannerRule(BannerRule rule);
    static bool BannerRuleHolds(BannerRule rule);

    static void Describe(platform::Fields& f);

protected:
    // Both listen weakly: a click that arrives after the popup is gone does nothing. A missing
    // button binds nothing.
    void BindButton(const platform::Ref<platform::Button>& button, std::function<void()> action);
    // The dismissing answer: the shared close, then the banner as `rule` has it. It is also what
    // the back key presses.
    void BindCloseButton(const platform::Ref<platform::Button>& button, BannerRule rule);
    // For a popup whose dismissing answer is not the shared close (rate-us' "No thanks").
    void AnswerBackKeyWith(const platform::Ref<platform::Button>& button) { backKeyButton_ = button; }

private:
    void OnBackKey();

    platform::Ref<platform::Button> backKeyButton_;
    int backKeyListener_ = 0;
    bool closing_ = false;
};

}  // namespace huebloom
