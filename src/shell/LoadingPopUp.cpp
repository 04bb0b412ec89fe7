/*
 * Hides the banner advert on start, turns the first child by frame time, and on destruction shows
 * the banner again if the gallery-or-painting rule holds.
 */
#include "shell/LoadingPopUp.h"

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/time.h"

namespace huebloom {

void LoadingPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("speed", &LoadingPopUp::speed);
}

void LoadingPopUp::OnStart() { platform::Ads::HideBanner(); }

void LoadingPopUp::OnUpdate() {
    if (Owner()->ChildCount() == 0) return;
    platform::Transform& t = Owner()->Child(0)->transform;
    // Scaled by frame time: at speed 50, a 0.02 s frame adds 1 degree.
    t.localEulerAngles.z += platform::Time::deltaTime() * static_cast<float>(speed);
}

void LoadingPopUp::OnDestroy() { ApplyBannerRule(BannerRule::GalleryOrPainting); }

}  // namespace huebloom
