/*
 * Builds the privacy page's text from the build's own constants and keeps the gate switch's label
 * in step with the state GrownUpsGate holds. OnStart writes the body and the label and binds the
 * two buttons; after that, changes come in through OnGateButtonClicked, which ends each switch by
 * calling ShowGateState. The page keeps no copy of the gate's state, so the label is read afresh
 * from GrownUpsGate each time. ButtonPrivacy stands apart and reaches the page only by name,
 * through GameController.
 */
#include "shell/PrivacyPopUp.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/buildconfig.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GrownUpsGate.h"

namespace huebloom {

std::string PrivacyPopUp::BodyText() {
    // Each later sentence brings its own leading space, so either of the appended parts can follow
    // this one directly.
    std::string text =
        "Your pictures, your settings and the app's own notes (which screens were used, and why it "
        "stopped if it ever did) are kept only on this device.";
    if (platform::buildconfig::IsUnconfiguredAddress(platform::buildconfig::kConfigEndpoint))
        text += " Nothing is sent anywhere.";
    else text += " The app only asks its own server for settings; it sends nothing about you.";
    if (platform::Ads::Backend() == platform::AdsBackend::None) text += " There are no adverts.";
    return text;
}

std::string PrivacyPopUp::GateLabelText(bool on) { return on ? "Ask a grown-up first: on" : "Ask a grown-up first: off"; }

void PrivacyPopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("body", &PrivacyPopUp::body)
        .Field("gateButton", &PrivacyPopUp::gateButton)
        .Field("gateLabel", &PrivacyPopUp::gateLabel)
        .Field("closeButton", &PrivacyPopUp::closeButton)
        .Method("OnGateButtonClicked", &PrivacyPopUp::OnGateButtonClicked);
}

void PrivacyPopUp::OnStart() {
    platform::Ads::HideBanner();
    if (body) body->SetText(BodyText());
    ShowGateState();
    BindButton(gateButton, [this] { OnGateButtonClicked(); });
    BindCloseButton(closeButton, BannerRule::GalleryOrPainting);
}

void PrivacyPopUp::ShowGateState() {
    if (gateLabel) gateLabel->SetText(GateLabelText(GrownUpsGate::Enabled()));
}

// Switching on takes effect at once. While the gate is on, Allows receives a callback that runs
// this whole method again, so a later call reads the state afresh and does not rely on what was
// true at the first click.
void PrivacyPopUp::OnGateButtonClicked() {
    PlayClickIfSoundOn();
    if (!GrownUpsGate::Enabled()) {
        GrownUpsGate::SetEnabled(true);
        ShowGateState();
        return;
    }
    // Turning it off is a privacy setting like any other: behind the gate itself.
    if (!GrownUpsGate::Allows(this, [this] { OnGateButtonClicked(); })) return;
    GrownUpsGate::SetEnabled(false);
    ShowGateState();
}

void ButtonPrivacy::Describe(platform::Fields&) {}

void ButtonPrivacy::OnStart() {
    auto* button = GetComponent<platform::Button>();
    if (!button) {
        platform::LogError("ButtonPrivacy on '" + Owner()->Path() + "' has no Button");
        return;
    }
    // The listener captures nothing and looks up GameController at the time of the click, so it
    // holds no pointer that could outlive its object.
    button->onClick.AddListener([] {
        PlayClickIfSoundOn();
        if (GameController::Instance) GameController::Instance->OpenPopUp(PrivacyPopUp::kPopUpName);
        else platform::LogError("Privacy button: no GameController to open the privacy page");
    });
}

}  // namespace huebloom
