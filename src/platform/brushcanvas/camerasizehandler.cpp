/*
 * Fits an orthographic camera to the canvas in the part of the screen left free by the offsets and
 * the house banner. Init must come before ResetSize, which recomputes everything from the current
 * screen size.
 */
#include "platform/brushcanvas/camerasizehandler.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/ads.h"

namespace platform {

void CameraSizeHandler::Init(Camera* camera, Vector2 canvasSize) {
    camera_ = camera;
    canvasSize_ = {std::max(canvasSize.x, 1.f), std::max(canvasSize.y, 1.f)};
}

void CameraSizeHandler::ResetSize() {
    const float w = static_cast<float>(std::max(Screen::width(), 1)), h = static_cast<float>(std::max(Screen::height(), 1));
    float bottom = static_cast<float>(offsets.bottom);
    if (Ads::HouseBannerVisible()) {
        // The banner's rectangle counts y downwards from the top of the screen.
        const Rect banner = Ads::HouseBanner(Screen::width(), Screen::height());
        bottom = std::max(bottom, h - banner.y);
    }
    const float left = std::clamp(static_cast<float>(offsets.left), 0.f, w - 1);
    // Offsets larger than the screen still leave a viewport of at least one pixel, so the aspect
    // below never divides by zero.
    bottom = std::clamp(bottom, 0.f, h - 1);
    const float width = std::max(1.f, w - left - static_cast<float>(std::max(offsets.right, 0)));
    const float height = std::max(1.f, h - bottom - static_cast<float>(std::max(offsets.top, 0)));
    viewport_ = {left, bottom, width, height};
    const float aspect = width / height;
    // The orthographic size is half the visible height. For a 2048 x 1448 canvas, aspect 1.6 gives
    // max(724, 640) = 724, and aspect 1 gives 1024, so the whole canvas fits.
    fittedSize = std::max(canvasSize_.y * 0.5f, canvasSize_.x * 0.5f / aspect) * margin;
    if (!camera_) return;
    camera_->rect = {left / w, bottom / h, width / w, height / h};
    camera_->orthographicSize = fittedSize;
    camera_->Owner()->transform.localPosition = fittedCameraPosition;
}

}  // namespace platform
