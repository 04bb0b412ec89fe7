#include "shell/PopUp.h"

#include "platform/services/ads.h"
#include "platform/ui/graphic.h"
#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void PopUp::Describe(platform::Fields& f) { f.Method("OnCloseButtonClicked", &PopUp::OnCloseButtonClicked); }

void PopUp::OnCloseButtonClicked() {
    closing_ = true;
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

void PopUp::OnEnable() {
    if (!backKeyListener_) backKeyListener_ = platform::Input::BackKey().AddListener([this] { OnBackKey(); });
}

void PopUp::OnDisable() {
    if (backKeyListener_) platform::Input::BackKey().RemoveListener(backKeyListener_);
    backKeyListener_ = 0;
}

PopUp* PopUp::TopOpen() {
    PopUp* top = nullptr;
    // Popups are placed as the last children of the screen's canvas, so the last one found in
    // drawing order is the one on top.
    for (platform::SceneObject* root : platform::SceneRuntime::Current().Roots())
        for (PopUp* p : root->GetComponentsInChildren<PopUp>())
            if (!p->closing_ && p->IsActiveAndEnabled() && !p->IsDestroying() && !p->Owner()->IsDestroying()) top = p;
    return top;
}

void PopUp::OnBackKey() {
    // Every open popup hears the key; only the top one answers, and only once per press: the one
    // below must not see itself on top once the first has started closing.
    static int64_t answeredFrame = -1;
    if (answeredFrame == platform::Time::frameCount() || TopOpen() != this) return;
    answeredFrame = platform::Time::frameCount();
    // Pressed as a pointer would: a non-interactable button (or none, the loading spinner) ignores it.
    if (platform::Button* button = backKeyButton_.Get()) button->Press();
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
    backKeyButton_ = button;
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
