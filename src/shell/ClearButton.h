// The clear button of the painting screens: opens the clear confirmation, which asks and then clears
// the current mode's picture. It clears nothing itself. Relies on GameController's popup factory.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ClearButton : public platform::Component {
public:
    void OnClearButtonClicked();

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
