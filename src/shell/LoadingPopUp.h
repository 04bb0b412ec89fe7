// The loading spinner shown while the internet check waits: it turns its first child about the
// screen's z axis and has no buttons. It is never closed through the shared close: the check
// removes it by its tag "LoadingPopUp", and its removal applies the banner rule. Relies on PopUp.
#pragma once

#include <cstdint>

#include "shell/PopUp.h"

namespace huebloom {

class LoadingPopUp : public PopUp {
public:
    int32_t speed = 50;  // degrees per second, counter-clockwise on the screen

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
};

}  // namespace huebloom
