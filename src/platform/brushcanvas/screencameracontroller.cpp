/*
 * Keeps the canvas camera fitted to the page. OnCreate binds the camera, then OnUpdate and the
 * banner callback both lead to Refit, which fits through the size handler and ends with OnRefit.
 * The callback is subscribed only between OnEnable and OnDisable.
 */
#include "platform/brushcanvas/screencameracontroller.h"

#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/ads.h"

namespace platform {

void ScreenCameraController::Describe(Fields& f) {
    f.Field("canvasSize", &ScreenCameraController::canvasSize).Field("fitMargin", &ScreenCameraController::fitMargin);
}

void ScreenCameraController::OnCreate() {
    canvasCamera = GetComponent<Camera>();
    sizeHandler.Init(canvasCamera.Get(), canvasSize);
}

void ScreenCameraController::OnEnable() {
    Ref<ScreenCameraController> self(this);
    bannerSubscription_ = Ads::SubscribeBannerLoaded([self](bool) {
        if (ScreenCameraController* c = self.Get()) c->Refit();
    });
}

void ScreenCameraController::OnDisable() {
    Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    bannerSubscription_ = 0;
}

void ScreenCameraController::OnUpdate() {
    // The stored size starts at 0 x 0, so the first update with a real screen size fits too.
    if (Screen::width() == screenWidth_ && Screen::height() == screenHeight_) return;
    Refit();
}

void ScreenCameraController::Refit() {
    screenWidth_ = Screen::width();
    screenHeight_ = Screen::height();
    sizeHandler.margin = fitMargin;
    sizeHandler.Init(canvasCamera.Get(), canvasSize);
    sizeHandler.ResetSize();
    OnRefit();
}

// Only stores the offsets; the view changes at the next Refit.
void ScreenCameraController::SetViewportOffsets(const ViewportOffsets& offsets) { sizeHandler.offsets = offsets; }

}  // namespace platform
