#include "shell/DrawingMenuController.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/services/ads.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "services/APIManager.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/RateUsPopUp.h"
#include "shell/ReleaseUnusedAssets.h"

namespace huebloom {

void DrawingMenuController::Describe(platform::Fields& f) {
    f.Field("coloringBooks", &DrawingMenuController::coloringBooks)
        .Method("ShowAdAndRateUsPopUP", &DrawingMenuController::ShowAdAndRateUsPopUP);
}

void DrawingMenuController::OnStart() {
    PlayMenuMusicIfSoundOn();
    platform::Ads::ShowBanner();

    const std::string wanted = "ColoringBook_" + GlobalVariables::currentPaintCategory;
    platform::SceneObject* book = nullptr;
    for (auto& b : coloringBooks)
        if (b && b->name == wanted) book = b.Get();
    // The engine reports this with the component's name; the rest of the start-up is skipped.
    if (!book) throw std::runtime_error("no gallery named '" + wanted + "' in coloringBooks");
    book->SetActive(true);

    GameController* controller = GameController::Instance.Get();
    if (controller && controller->isBackToDrawingMenu) {
        ShowAdAndRateUsPopUP();
        controller->isBackToDrawingMenu = false;
    }
    ReleaseUnusedAssets();
}

void DrawingMenuController::ShowAdAndRateUsPopUP() {
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogError("DrawingMenuController: no GameController for the rate-us decision");
        return;
    }
    int interval = APIManager::Instance ? APIManager::Instance->ratingCounter : kDefaultRatingInterval;
    if (interval == 0) return;  // the remote configuration switched the prompt off
    controller->ratingCounter += 1;
    if (platform::StoredSettings::HasKey(RateUsPopUp::kRatedKey)) return;
    // Widened first: the interval comes from the remote document, and the negation of INT_MIN
    // does not fit an int.
    if (controller->ratingCounter % std::abs(static_cast<int64_t>(interval)) == 0) {
        // On this screen's object: leaving the gallery within 0.2 s cancels the prompt.
        StartRoutine(controller->DelayInShowRateUsPopUp());
        GlobalVariables::rateUsOpen = "Back_Click";
    }
}

}  // namespace huebloom
