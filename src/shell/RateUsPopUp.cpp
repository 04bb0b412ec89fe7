/*
 * Runs the star rating from first display to answer. OnCreate lights the stars through Init,
 * OnStart resets the choice and binds the buttons, and RateApplication records a press in
 * starClicked and ratedStar. OnRateUsClicked and OnRateLaterClicked then read that state, log an
 * open event followed by the outcome, and close the popup. The origin in the open event comes from
 * GlobalVariables::rateUsOpen, which has to be set before an answer is given.
 */
#include "shell/GrownUpsGate.h"
#include "shell/RateUsPopUp.h"

#include <algorithm>

#include "platform/services/ads.h"
#include "platform/services/buildconfig.h"
#include "platform/core/layout.h"
#include "platform/services/share.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

RateUsPopUp::RateUsPopUp() : appName(platform::buildconfig::kAppPackageId) {}

void RateUsPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("appName", &RateUsPopUp::appName)
        .Field("starButton", &RateUsPopUp::starButton)
        .Field("rateButton", &RateUsPopUp::rateButton)
        .Field("noThanksButton", &RateUsPopUp::noThanksButton)
        .Method("RateApplication", &RateUsPopUp::RateApplication)
        .Method("OnRateUsClicked", &RateUsPopUp::OnRateUsClicked)
        .Method("OnRateLaterClicked", &RateUsPopUp::OnRateLaterClicked)
        .Method("Init", &RateUsPopUp::Init);
}

std::string RateUsPopUp::StorePageAddress(const std::string& packageId) {
    // The configured address ends in "id=<the build's package id>"; keep everything up to the key.
    std::string address(platform::buildconfig::kStoreAddress);
    // Searching from the end picks the last key if the address holds several. With the key at
    // position 40 the address is cut to 43 characters, which keeps "id=" itself. Without a key the
    // package id is appended to the whole address.
    size_t key = address.rfind("id=");
    if (key != std::string::npos) address.resize(key + 3);
    return address + packageId;
}

void RateUsPopUp::OnCreate() { Init(); }

// Lights the first child of each star; a star that is unset or has no children is passed over.
void RateUsPopUp::Init() {
    for (const auto& star : starButton)
        if (star && star->Owner()->ChildCount() > 0) star->Owner()->Child(0)->SetActive(true);
}

void RateUsPopUp::OnStart() {
    starClicked = false;
    platform::Ads::HideBanner();
    BindButton(rateButton, [this] { OnRateUsClicked(); });
    BindButton(noThanksButton, [this] { OnRateLaterClicked(); });
    // The back key gives the same answer as no-thanks, so leaving that way is logged as a cancel
    // too.
    AnswerBackKeyWith(noThanksButton);
}

// Lights the stars below the rating and darkens the rest. With five stars and a rate of 3, indexes
// 0 to 2 are lit and 3 and 4 go dark. A rate above the number of stars is stored as given, but the
// loops stop at the last star.
void RateUsPopUp::RateApplication(int32_t rate) {
    PlayClickIfSoundOn();
    starClicked = true;
    ratedStar = rate;
    const int count = static_cast<int>(starButton.size());
    if (rate >= 1) {
        if (rateButton) rateButton->SetInteractable(true);
        for (int s = 0; s < rate && s < count; ++s)
            if (starButton[static_cast<size_t>(s)])
                for (platform::SceneObject* child : starButton[static_cast<size_t>(s)]->Owner()->Children())
                    child->SetActive(true);
    }
    // The clamp keeps a negative rate from becoming a negative index; zero or less darkens the
    // whole row and leaves the rate button as it was.
    for (int s = std::max(rate, 0); s < count; ++s)
        if (starButton[static_cast<size_t>(s)])
            for (platform::SceneObject* child : starButton[static_cast<size_t>(s)]->Owner()->Children()) child->SetActive(false);
}

void RateUsPopUp::OnRateUsClicked() {
    // With no star pressed the full row on display counts as the answer: ratedStar becomes 5 and
    // the store branch below is taken.
    if (!starClicked) RateApplication(kStars);
    if (ratedStar > 3) {
        PlayClickIfSoundOn();
        // Handed over without waiting: the key is stored whether or not the page could be shown. Behind
        // the grown-ups' gate, only once it is passed: a child who gives up is asked again later.
        auto openStore = [address = StorePageAddress(appName)] {
            platform::OpenUrl(address);
            platform::StoredSettings::SetString(kRatedKey, "rated");
        };
        // Allows may keep openStore for later, while the lines below log and close at once. The
        // callback therefore owns its copy of the address and uses nothing of this popup.
        if (GrownUpsGate::Allows(nullptr, openStore)) openStore();
    }
    AnalyticsEvents::LogRateOpen(GlobalVariables::rateUsOpen);
    AnalyticsEvents::LogRateSubmit(ratedStar);
    OnCloseButtonClicked();
}

void RateUsPopUp::OnRateLaterClicked() {
    if (BannerRuleHolds(BannerRule::GalleryOrPainting)) platform::Ads::ShowBanner();
    AnalyticsEvents::LogRateOpen(GlobalVariables::rateUsOpen);
    AnalyticsEvents::LogRateCancel();
    OnCloseButtonClicked();
}

}  // namespace huebloom
