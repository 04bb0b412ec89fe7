#include "shell/PopUp.h"

#include "platform/services/ads.h"
#include "platform/ui/graphic.h"
#include "platform/core/layout.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void PopUp::Describe(platform::Fields& f) { f.Method("OnCloseButtonClicked", &PopUp::OnCloseButtonClicked); }

void PopUp::OnCloseButtonClicked() {
    PlayClickIfSoundOn();
    if (auto* backdrop = GetComponent<platform::Graphic>()) platform::TweenAlpha(backdrop, 0.0f, kCloseAlphaSeconds);
    if (Owner()->ChildCount() > 0) platform::TweenScale(Owner()->Child(0), {0, 0, 0}, kCloseScaleSeconds);
    StartRoutine(ClosePopUp());
}

platform::Routine PopUp::ClosePopUp() {
    co_await platform::WaitForSeconds(kCloseSeconds);
    // Cleared by any popup that finishes closing, even while another one is still shown.
    GlobalVariables::isPopUpOpen = false;
    platform::Destroy(Owner());
}

void PopUp::BindButton(const platform::Ref<platform::Button>& button, std::function<void()> action) {
    if (!button) return;
    platform::Ref<PopUp> self(this);
    button->onClick.AddListener([self, action = std::move(action)] {
        if (self) action();
    });
}

void PopUp::BindCloseButton(const platform::Ref<platform::Button>& button, BannerRule rule) {
    if (!button) return;
    platform::Ref<PopUp> self(this);
    button->onClick.AddListener([self, rule] {
        if (!self) return;
        self->OnCloseButtonClicked();
        ApplyBannerRule(rule);
    });
}

bool PopUp::BannerRuleHolds(BannerRule rule) {
    const int depth = GlobalVariables::Depth();
    if (GlobalVariables::CategoryIs("Splash")) return false;
    switch (rule) {
        case BannerRule::GalleryOrPainting: return depth == kDepthGallery || depth == kDepthPainting;
        case BannerRule::PaintingOnly: return depth == kDepthPainting;
    }
    return false;
}

void PopUp::ApplyBannerRule(BannerRule rule) {
    if (BannerRuleHolds(rule)) platform::Ads::ShowBanner();
}

}  // namespace huebloom
