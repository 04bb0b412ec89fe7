// The rate-us question: five stars, a rate button and a no-thanks button. Four or five stars open
// the app's store page and store "RatedApp" so the automatic prompt stops for good; fewer are only
// logged. It does not decide when it opens (the gallery and the rate-us buttons do). Relies on
// PopUp, share.h, stored settings and the analytics catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/PopUp.h"

namespace platform {
class Button;
}

namespace huebloom {

class RateUsPopUp : public PopUp {
public:
    static constexpr const char* kRatedKey = "RatedApp";
    static constexpr int kStars = 5;

    std::string appName;  // the app's package identifier, appended to the store page address
    std::vector<platform::Ref<platform::Button>> starButton;
    platform::Ref<platform::Button> rateButton;
    platform::Ref<platform::Button> noThanksButton;
    bool starClicked = false;
    int32_t ratedStar = 0;

    RateUsPopUp();

    void Init();
    void RateApplication(int32_t rate);
    void OnRateUsClicked();
    void OnRateLaterClicked();

    // The store's app-details page for `packageId`.
    static std::string StorePageAddress(const std::string& packageId);

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace huebloom
