/*
 * Builds popups from templates and runs the app's timed work as routines: the internet check with
 * its time-out, and the short delays before the tutorial and the rate-us prompt. Opening a popup
 * goes through CreateAndOpenPopUp, which places it, attaches the safe-area fit and starts the
 * opening tweens. The internet check is a pair of routines linked by a handle, and they report
 * through callbacks and flags in GlobalVariables. Delayed routines can run on another object, so
 * they look the controller up through Instance when they wake.
 */
#include "shell/GameController.h"

#include "shell/FitToSafeArea.h"

#include "platform/services/buildconfig.h"
#include "platform/ui/graphic.h"
#include "platform/net/http.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/services/services.h"
#include "platform/core/singleton.h"
#include "platform/render/sprite.h"
#include "platform/core/tween.h"
#include "shell/GlobalVariables.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

platform::Ref<GameController> GameController::Instance;

namespace {

// Kept inside a function so that it is constructed on first use, whatever the order of static
// initialisation.
std::string& ProbeOverride() {
    static std::string address;
    return address;
}

std::optional<platform::HttpSettings>& ProbeSettingsOverride() {
    static std::optional<platform::HttpSettings> settings;
    return settings;
}

}  // namespace

void GameController::SetProbeAddressForTesting(std::string address) { ProbeOverride() = std::move(address); }

void GameController::SetProbeSettingsForTesting(std::optional<platform::HttpSettings> settings) {
    ProbeSettingsOverride() = std::move(settings);
}

std::string GameController::ProbeAddress() {
    if (!ProbeOverride().empty()) return ProbeOverride();
    return std::string(platform::buildconfig::kInternetProbeAddress);
}

float GameController::TransitionSeconds() { return Instance ? Instance->sceneTransitionTime : kDefaultSceneTransitionSeconds; }

void GameController::Describe(platform::Fields& f) {
    f.Field("faderSprite", &GameController::faderSprite)
        .Field("sceneTransitionTime", &GameController::sceneTransitionTime)
        .Method("OpenPopUp", &GameController::OpenPopUp)
        .Method("ShowRateUs", &GameController::ShowRateUs)
        .Method("InternetNotAvailable", &GameController::InternetNotAvailable);
}

void GameController::OnCreate() {
    // The first controller keeps its state; a copy of the start scene's object goes.
    isDuplicate_ = !platform::ClaimSingleton(Instance, this);
}

void GameController::OnStart() {
    // A duplicate stops here, so the push service is not started a second time on its behalf.
    if (isDuplicate_) return;
    isAppOpenAdShown = false;
    isBackToDrawingMenu = false;
    pushApplicationId = std::string(platform::buildconfig::kPushApplicationId);
    InitPushService();
}

void GameController::OnDestroy() { platform::ReleaseSingleton(Instance, this); }

void GameController::OnPause(bool paused) {
    // Only the change to paused retries, and only on the first controller; resuming does nothing
    // here.
    if (paused && !isDuplicate_ && SaveKeeper::HasPending()) SaveKeeper::RetryPending();
}

void GameController::OpenPopUp(const std::string& popUpName) { StartRoutine(CreateAndOpenPopUp(popUpName)); }

// The name is taken by value because the routine may resume after the caller's string is gone; the
// copy lives in the routine's frame.
platform::Routine GameController::CreateAndOpenPopUp(std::string popUpName) {
    const std::string path = "PopUps/" + popUpName;
    // Checked before anything is created, so an unknown name leaves the scene and isPopUpOpen
    // untouched.
    if (!platform::Resources::Find(path)) {
        co_await platform::NextFrame();
        platform::LogError("Can not open popup '" + popUpName + "': no template " + path);
        co_return;
    }
    platform::SceneObject* canvas = platform::FindObject("Canvas");
    // Only a warning: the popup is still instantiated, with no parent.
    if (!canvas) platform::LogWarning("No object named Canvas for popup '" + popUpName + "'");
    platform::SceneObject* popUp = platform::Instantiate(path, canvas);
    if (!popUp) co_return;  // a broken template: Instantiate has said why
    popUp->SetAsLastSibling();

    // The full-screen rectangle and unit scale must be set before FitToSafeArea is added. The fit
    // writes the same offsets and scale as soon as it is enabled, and a reset after it would undo
    // that.
    platform::UiRect& rect = popUp->Rect() ? *popUp->Rect() : popUp->AddRect();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.SetOffsets({0, 0}, {0, 0});
    popUp->transform.localScale = {1, 1, 1};
    // Every popup stays whole on short and narrow screens (and through a resize while it is open).
    if (!popUp->GetComponent<FitToSafeArea>()) popUp->AddComponent<FitToSafeArea>();

    if (auto* backdrop = popUp->GetComponent<platform::Graphic>())
        platform::TweenAlpha(backdrop, kPopUpBackdropAlpha, kPopUpAlphaSeconds);
    // Only the panel is tweened. The popup's own scale belongs to FitToSafeArea, which rewrites it
    // every frame, so a tween on the root would fight with it.
    if (popUp->ChildCount() > 0 && popUp->Child(0)->Rect()) platform::TweenScale(popUp->Child(0), {1, 1, 1}, kPopUpScaleSeconds);

    // Reached only when a popup was really created; both early exits above leave the flag as it
    // was.
    GlobalVariables::isPopUpOpen = true;
}

void GameController::ShowRateUs() { StartRoutine(CreateAndOpenPopUp("RateUsPopUp")); }

platform::Routine GameController::DelayInShowRateUsPopUp() {
    co_await platform::WaitForSeconds(kRateUsDelaySeconds);
    // Instance is read after the wait, since the controller may have gone in the meantime.
    // ShowRateUs then starts the popup's routine on the controller, not on the object that ran
    // this delay.
    if (Instance) Instance->ShowRateUs();
}

platform::Routine GameController::ShowTutorial() {
    co_await platform::WaitForSeconds(kTutorialDelaySeconds);
    if (Instance) Instance->OpenPopUp("HelpPopUp");
}

// The check starts first because the timer needs its handle. If the check ends at once, as it does
// without a probe address, the timer still waits out its 5 s and then finds nothing to stop.
void GameController::CheckInternetConnection(Action onSuccess, Action onFailed) {
    platform::RoutineHandle check = StartRoutine(CheckInternetConnectionRoutine(std::move(onSuccess), std::move(onFailed)));
    StartRoutine(RequestTimeOut(check));
}

platform::Routine GameController::CheckInternetConnectionRoutine(Action onSuccess, Action onFailed) {
    // An address that stands for "none" (a children's build) fails at once: no request, no name lookup.
    if (platform::buildconfig::IsUnconfiguredAddress(ProbeAddress())) {
        platform::LogInfo("Internet check: no probe address in this build");
        if (onFailed) onFailed();
        co_return;
    }
    platform::HttpSettings settings = ProbeSettingsOverride().value_or(platform::HttpSettings{});
    // Plain loopback access is opened only while a test address is set; otherwise the settings
    // keep their own rule.
    if (!ProbeOverride().empty()) settings.loopbackHttp = platform::LoopbackHttp::AllowedForTesting;
    // Held by this routine's frame: stopping the routine releases the request and ends the transfer.
    std::shared_ptr<platform::HttpRequest> request = platform::HttpClient::Default().Get(ProbeAddress(), settings);
    OpenPopUp("LoadingPopUp");
    co_await request->Wait();
    // The loading popup is not removed here. That is left to the callbacks, as
    // InternetNotAvailable does for a failure.
    if (request->Outcome() == platform::HttpOutcome::Success) {
        if (onSuccess) onSuccess();
    } else {
        platform::LogWarning("Network or Protocol or Data Processing Error");
        if (onFailed) onFailed();
    }
}

platform::Routine GameController::RequestTimeOut(platform::RoutineHandle check) {
    co_await platform::WaitForSeconds(kInternetTimeOutSeconds);
    // A check that has finished keeps its result: with a reply after 3 s the callback has already
    // run, and the timer leaves at 5 s without touching the flag or the popup.
    if (!check.IsRunning()) co_return;
    // Stopping the routine means that neither onSuccess nor onFailed runs, so callers learn of a
    // time-out only through isInternetAvailable.
    check.Stop();
    GlobalVariables::isInternetAvailable = false;
    GlobalVariables::DestroyObjectWithTag("LoadingPopUp");
}

void GameController::InternetNotAvailable() {
    GlobalVariables::isInternetAvailable = false;
    GlobalVariables::DestroyObjectWithTag("LoadingPopUp");
    StartRoutine(CreateAndOpenPopUp("InternetPopUp"));
}

// Needs pushApplicationId, which OnStart fills in just before the call. The opened handler and the
// settings are given between the begin and finish calls, so they are in place when initialisation
// completes.
void GameController::InitPushService() {
    using platform::PushNotifications;
    PushNotifications::BeginInitialisation(pushApplicationId);
    PushNotifications::SetNotificationOpenedHandler([](const platform::PushNotificationOpened&) {});
    platform::PushSettings settings;
    // The automatic prompt is off because the permission is requested explicitly at the end of
    // this method.
    settings.autoPrompt = false;
    settings.inAppLaunchAddress = false;
    PushNotifications::SetSettings(settings);
    PushNotifications::FinishInitialisation();
    PushNotifications::SetInFocusDisplayMode(platform::PushInFocusDisplay::Notification);
    PushNotifications::PromptForPermission([](platform::PushPermission) {});
}

}  // namespace huebloom
