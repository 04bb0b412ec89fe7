// A rate-us button of the main menu: it closes the settings side menu and opens the rate-us popup
// with the origin "Setting". The popup's own behaviour is RateUsPopUp's. Relies on the UI button,
// GameController and LeftSettingMenuAnimator.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ButtonRateUs : public platform::Component {
public:
    void OnRateUsButtonClicked();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
