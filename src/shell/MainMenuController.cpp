/*
 * Runs the main menu from the moment its scene starts. OnStart sets the side buttons, starts the
 * music and looks up the shared GameController, then launches two timed routines and counts the
 * visit. One routine asks for the app-open advert, the other finds the mode buttons and attaches
 * their clicks. A click goes through OnModeButton, which starts the fade to the mode's scene and
 * records the mode for the screen that follows. The counter and the advert flag are kept on the
 * GameController, so they carry over from one visit to the next.
 */
#include "shell/MainMenuController.h"

#include <string>

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/ReleaseUnusedAssets.h"
#include "shell/SceneFader.h"

namespace huebloom {

void MainMenuController::Describe(platform::Fields& f) {
    f.Field("rightRateUsButton", &MainMenuController::rightRateUsButton)
        .Field("leftRateUsButton", &MainMenuController::leftRateUsButton)
        .Field("exitButton", &MainMenuController::exitButton)
        .Method("FindRegisterEventOnCategoryButton", &MainMenuController::FindRegisterEventOnCategoryButton);
}

// Brush, Bucket and Pixel share one gallery scene, which tells them apart by currentPaintCategory;
// Splash skips the gallery.
const char* MainMenuController::SceneForMode(PaintType mode) { return mode == PaintType::Splash ? "7.Splash" : "3.DrawingMenu"; }

void MainMenuController::OnStart() {
    if (rightRateUsButton) rightRateUsButton->SetActive(false);
    if (leftRateUsButton) leftRateUsButton->SetActive(true);
    if (exitButton) exitButton->SetActive(true);

    PlayMenuMusicIfSoundOn();

    // Must be set before the advert routine and the visit count below, since both read it.
    gameController = GameController::Instance;
    FindRegisterEventOnCategoryButton();
    StartRoutine(ShowAppOpenAd());

    if (gameController) {
        // Counted before the test, so with a period of 4 the requests fall on visits 4, 8, 12 and
        // so on, not on the first.
        gameController->adCounterForInterstitial += 1;
        if (gameController->adCounterForInterstitial % kInterstitialEveryVisits == 0) platform::Ads::RequestInterstitial();
    } else {
        platform::LogError("MainMenuController: no GameController, so visits are not counted");
    }
    ReleaseUnusedAssets();
}

void MainMenuController::FindRegisterEventOnCategoryButton() { StartRoutine(_FindRegisterEventOnCategoryButton()); }

platform::Routine MainMenuController::_FindRegisterEventOnCategoryButton() {
    // No listener is attached until this wait ends, so earlier clicks have no effect.
    co_await platform::WaitForSeconds(kButtonDelaySeconds);
    brushButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Brush");
    bucketButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Bucket");
    pixelButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Pixel");
    splashButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Splash");
    const std::pair<platform::Ref<platform::Button>*, PaintType> modes[] = {
        {&brushButton, PaintType::Brush},
        {&bucketButton, PaintType::Bucket},
        {&pixelButton, PaintType::Pixel},
        {&splashButton, PaintType::Splash},
    };
    for (auto& [button, mode] : modes) {
        if (!*button) {
            // The layout must carry every mode button; the others still work.
            platform::LogError("MainMenuController: no button named Button_" + std::string(PaintTypeName(mode)));
            continue;
        }
        // The lambda keeps its own copy of the mode, because the table is gone by the time a click
        // arrives.
        PaintType m = mode;
        (*button)->onClick.AddListener([this, m] { OnModeButton(m); });
    }
}

void MainMenuController::OnModeButton(PaintType mode) {
    PlayClickIfSoundOn();
    SceneFader::PlayTransition(SceneForMode(mode), GameController::TransitionSeconds());
    // Set now, long before the next scene loads: the gallery reads it when it starts.
    GlobalVariables::currentPaintCategory = std::string(PaintTypeName(mode));
    AnalyticsEvents::LogLevelSelection(PaintTypeName(mode));
}

platform::Routine MainMenuController::ShowAppOpenAd() {
    co_await platform::WaitForSeconds(kAppOpenAdDelaySeconds);
    // Checked after the wait and set with the request, so later visits using the same
    // GameController skip it.
    if (gameController && !gameController->isAppOpenAdShown) {
        platform::Ads::RequestAppOpen();
        gameController->isAppOpenAdShown = true;
    }
}

}  // namespace huebloom
