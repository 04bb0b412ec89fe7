// The privacy page, opened from the settings side menu: what the app keeps (only on the device) and
// what it sends (nothing, unless the build was given a configuration address), and the switch of the
// grown-ups' gate. Switching the gate on is free; switching it off asks the gate first. The button that
// opens the page is ButtonPrivacy, on the side menu. Relies on PopUp, GrownUpsGate and buildconfig.h.
#pragma once

#include <string>

#include "shell/PopUp.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace huebloom {

class PrivacyPopUp : public PopUp {
public:
    static constexpr const char* kPopUpName = "PrivacyPopUp";

    platform::Ref<platform::Text> body;
    platform::Ref<platform::Button> gateButton;
    platform::Ref<platform::Text> gateLabel;
    platform::Ref<platform::Button> closeButton;

    // What this build keeps and sends, in the words the page shows.
    static std::string BodyText();
    static std::string GateLabelText(bool on);

    void OnGateButtonClicked();

    static void Describe(platform::Fields& f);
    void OnStart() override;

private:
    void ShowGateState();
};

// The side menu's privacy button: opens the privacy page.
class ButtonPrivacy : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
