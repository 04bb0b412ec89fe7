/*
 * Answers a press on the share button by passing a gate, composing the invitation, logging the
 * event and handing the text to the platform, then showing a notice about the result.
 */
#include "shell/ButtonShareApp.h"

#include "platform/services/buildconfig.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GrownUpsGate.h"
#include "shell/ShareNotice.h"

namespace huebloom {

void ButtonShareApp::Describe(platform::Fields& f) {
    f.Method("OnShareAppButtonClicked", &ButtonShareApp::OnShareAppButtonClicked);
}

std::string ButtonShareApp::ShareMessage() {
    return std::string(kShareText) + "\n\n" + std::string(platform::buildconfig::kStoreAddress);
}

void ButtonShareApp::OnStart() {
    shareRequest = platform::ShareRequest{};
    if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener([this] { OnShareAppButtonClicked(); });
    else platform::LogError("ButtonShareApp on '" + Owner()->Path() + "' has no Button");
}

void ButtonShareApp::OnShareAppButtonClicked() {
    // The gate receives this same method as its callback. When it answers false the press ends
    // here, before any click, event or sharing, and a later callback runs the whole method again
    // from the gate on.
    if (!GrownUpsGate::Allows(this, [this] { OnShareAppButtonClicked(); })) return;
    PlayClickIfSoundOn();
    shareRequest.text = ShareMessage();
    // Logged before the result is known, so the event counts presses and includes those where
    // sharing fails.
    AnalyticsEvents::LogShareAppClick();
    platform::ShareResult result = platform::Share(shareRequest);
    if (!result) platform::LogWarning("Sharing the app did not work: " + result.error);
    ShareNotice::Show(result, SharedThing::Invitation);
}

}  // namespace huebloom
