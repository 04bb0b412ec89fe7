#include "shell/SplashScreen.h"

#include <string>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "shell/GameController.h"
#include "shell/SceneFader.h"

namespace huebloom {

void SplashScreen::Describe(platform::Fields& f) {
    f.Field("splashShowTime", &SplashScreen::splashShowTime)
        .Field("strokeImages", &SplashScreen::strokeImages)
        .Field("timeAmount", &SplashScreen::timeAmount)
        .Method("LoadMainMenu", &SplashScreen::LoadMainMenu);
}

void SplashScreen::OnStart() {
    // A stroke laid out as a plain image would show whole; make every animated one a fill from the
    // left so it grows with its fraction.
    for (size_t k = 0; k + 1 < strokeImages.size(); ++k)
        if (platform::Image* image = strokeImages[k].Get(); image && image->type != platform::ImageType::Filled) {
            image->type = platform::ImageType::Filled;
            image->fillMethod = platform::FillMethod::Horizontal;
            image->fillOrigin = 0;
            image->SetDirty();
        }
    LoadMainMenu();
}

void SplashScreen::LoadMainMenu() { StartRoutine(LoadMainMenuAfterDelay()); }

platform::Routine SplashScreen::LoadMainMenuAfterDelay() {
    co_await platform::WaitForSeconds(splashShowTime);
    SceneFader::PlayTransition("2.MainMenu", GameController::TransitionSeconds());
}

void SplashScreen::OnUpdate() {
    // One routine, started by the first update after the screen (re)activates, does every frame's
    // fill a fixed delay behind that frame; deactivation ends it, and the next update starts it again.
    if (!fillRoutine_.IsRunning()) fillRoutine_ = StartRoutine(FillStrokesLater());
}

platform::Routine SplashScreen::FillStrokesLater() {
    co_await platform::WaitForSeconds(kFillDelaySeconds);
    for (;;) {
        FillStroke();
        co_await platform::NextFrame();
    }
}

void SplashScreen::FillStroke() {
    // The last image is never animated: it is the finished drawing as laid out.
    if (i >= static_cast<int32_t>(strokeImages.size()) - 1) return;
    if (!(time < timeAmount)) return;
    platform::Image* image = i >= 0 ? strokeImages[static_cast<size_t>(i)].Get() : nullptr;
    if (!image) {
        platform::LogError("Index out of Bounds: stroke image " + std::to_string(i) + " is missing");
        return;
    }
    fillImage = image;
    time += platform::Time::deltaTime();
    image->SetFillAmount(time / timeAmount);
    if (image->fillAmount == 1.0f) {
        time = 0;
        i += 1;
    }
}

}  // namespace huebloom
