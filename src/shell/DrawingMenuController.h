// The drawing menu screen ("3.DrawingMenu", depth 2): starts the menu music and the banner, shows the
// gallery of the current mode ("ColoringBook_" + mode) and, when the user came back from a painting
// screen through the exit confirmation, takes the rate-us decision. The galleries' paging and icons
// are SwipeController's and IconButtonController's. Relies on GlobalVariables, GameController, the
// remote configuration's rating interval and the advertising seam.
#pragma once

#include <vector>

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class DrawingMenuController : public platform::Component {
public:
    // The remote interval until the configuration has arrived.
    static constexpr int kDefaultRatingInterval = 4;

    // One gallery per mode with a gallery, all inactive in the layout.
    std::vector<platform::Ref<platform::SceneObject>> coloringBooks;

    // Counts a return to the gallery and opens the rate-us popup every interval-th time, until the
    // user has rated 4 or 5 stars.
    void ShowAdAndRateUsPopUP();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
