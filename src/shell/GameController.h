// The one app-wide controller: the popup factory (templates "PopUps/<name>" placed over the screen's
// "Canvas" and animated in), the internet check with its 5 s time-out, the tutorial and rate-us
// delays, the app-wide counters and flags, and the push start-up. It survives every scene load and a
// second copy destroys itself at creation. What each popup does is the popup's own class.
// Relies on the scene runtime, layouts, routines, tweens, http.h and services.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/routine.h"
#include "platform/net/http.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
class Sprite;
}  // namespace platform

namespace huebloom {

class GameController : public platform::Component {
public:
    static constexpr float kPopUpBackdropAlpha = 0.95f;
    static constexpr float kPopUpAlphaSeconds = 0.1f;
    static constexpr float kPopUpScaleSeconds = 0.2f;
    static constexpr float kInternetTimeOutSeconds = 5.0f;
    static constexpr float kRateUsDelaySeconds = 0.2f;
    static constexpr float kTutorialDelaySeconds = 0.25f;
    static constexpr float kDefaultSceneTransitionSeconds = 2.0f;

    // The one live controller; empty before the first scene and after it is destroyed.
    static platform::Ref<GameController> Instance;

    std::shared_ptr<platform::Sprite> faderSprite;
    float sceneTransitionTime = kDefaultSceneTransitionSeconds;
    bool isAppOpenAdShown = false;
    bool isBackToDrawingMenu = false;
    int32_t ratingCounter = 0;
    int32_t adCounterForInterstitial = 0;
    // The push service's application id, taken from the build configuration at start.
    std::string pushApplicationId;

    using Action = std::function<void()>;

    // The live controller's sceneTransitionTime, or the default on a screen started without one:
    // what every move between screens passes to SceneFader::PlayTransition.
    static float TransitionSeconds();

    // Opens "PopUps/<popUpName>" over the object "Canvas"; returns at once.
    void OpenPopUp(const std::string& popUpName);
    platform::Routine CreateAndOpenPopUp(std::string popUpName);
    void ShowRateUs();
    // Waits 0.2 s, then ShowRateUs. Started on the gallery screen's object, so leaving the screen
    // first cancels it.
    platform::Routine DelayInShowRateUsPopUp();
    // Waits 0.25 s, then opens "HelpPopUp". Started on the painting screen's own object.
    platform::Routine ShowTutorial();

    // Fetches the probe page under the loading popup. `onSuccess` may be empty. A time-out after
    // 5 s stops the check silently, clears isInternetAvailable and removes the loading popup.
    void CheckInternetConnection(Action onSuccess, Action onFailed);
    // The standard failure action: availability false, loading popup removed, "InternetPopUp".
    void InternetNotAvailable();
    // Starts the push service with pushApplicationId and the app's fixed settings.
    void InitPushService();

    // Where the internet check looks. Tests point it at a loopback server; empty restores the
    // build's probe address.
    static void SetProbeAddressForTesting(std::string address);
    // The probe's transfer limits for tests (loopback allowed), so that a test of the 5 s time-out on
    // the simulated clock never races the transfer's own limits on the real one; nothing restores
    // the build's settings.
    static void SetProbeSettingsForTesting(std::optional<platform::HttpSettings> settings);
    static std::string ProbeAddress();

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    // Going to the background or quitting is a chance for a save kept after a failure.
    void OnPause(bool paused) override;

private:
    // The check itself and its time-out: two independent routines on the controller; whichever
    // acts first decides.
    platform::Routine CheckInternetConnectionRoutine(Action onSuccess, Action onFailed);
    platform::Routine RequestTimeOut(platform::RoutineHandle check);

    bool isDuplicate_ = false;
};

}  // namespace huebloom
