/*
 * Drives the orthographic camera of the pixel painting screen: it derives a start view from the
 * painting quad's height, then lets touch and mouse gestures move and zoom away from it within
 * limits. CommonReset writes that start view and makes its size the zoom-out limit, so enabling, a
 * banner report, a reset and a window resize all go through it. In an update the limits go to the
 * navigator before the gestures run, and the late update then holds the position inside its
 * bounds. The stored offset ties these paths together, because home lies that far below the
 * origin.
 */
#include "pixel/PixelCameraController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "pixel/GridSizeHolder.h"
#include "platform/core/uirect.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/ads.h"
#include "platform/ui/eventsystem.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

void PixelCameraController::Describe(platform::Fields& f) {
    // The cast picks the overload without parameters, as the bare name would be ambiguous.
    // _camera, maxZoom and offset are not registered: OnEnable and the resets set them.
    f.Field("pixelQuad", &PixelCameraController::pixelQuad)
        .Field("resetCanvasButton", &PixelCameraController::resetCanvasButton)
        .Field("hintImageFrameRect", &PixelCameraController::hintImageFrameRect)
        .Field("hintImageRect", &PixelCameraController::hintImageRect)
        .Field("offsetForAd", &PixelCameraController::offsetForAd)
        .Field("orthoZoomSpeed", &PixelCameraController::orthoZoomSpeed)
        .Field("minZoom", &PixelCameraController::minZoom)
        .Field("minX", &PixelCameraController::minX)
        .Field("minY", &PixelCameraController::minY)
        .Field("maxX", &PixelCameraController::maxX)
        .Field("maxY", &PixelCameraController::maxY)
        .Field("moveSensitivityX", &PixelCameraController::moveSensitivityX)
        .Field("moveSensitivityY", &PixelCameraController::moveSensitivityY)
        .Method("ResetDrawingCanvasTransform",
                static_cast<void (PixelCameraController::*)()>(&PixelCameraController::ResetDrawingCanvasTransform))
        .Method("OnClickResetButton", &PixelCameraController::OnClickResetButton);
}

bool PixelCameraController::IsWide() const {
    const platform::Camera* camera = _camera.Get();
    // Strictly greater, so a 1610 x 1000 screen, exactly at the threshold, counts as not wide. A
    // missing camera gives the same answer.
    return camera && camera->Aspect() > kWideAspect;
}

void PixelCameraController::OnEnable() {
    _camera = GetComponent<platform::Camera>();
    if (!_camera) {
        platform::LogError("PixelCameraController on '" + Owner()->Path() + "' has no camera");
        return;
    }
    // Recording the size here keeps the first OnUpdate from taking it for a resize and resetting
    // the view again.
    screenSeen_ = {platform::Screen::width(), platform::Screen::height()};
    FitHintToScreenShape();
    // The callback checks a Ref instead of using a bare this, so a report that comes after the
    // component is gone does nothing.
    platform::Ref<PixelCameraController> self(this);
    bannerSubscription_ = platform::Ads::SubscribeBannerLoaded([self](bool loaded) {
        if (PixelCameraController* c = self.Get()) c->AdManager_onBannerLoaded(loaded);
    });
    ResetDrawingCanvasTransform(false);
}

void PixelCameraController::OnDisable() {
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    bannerSubscription_ = 0;
    // A gesture cut off by disabling must not carry over: with pinching_ still true, the next
    // update without two touches would run the end-of-pinch snap.
    navigator_.CancelMouseDrag();
    pinching_ = false;
}

void PixelCameraController::FitHintToScreenShape() {
    const bool wide = IsWide();
    const auto place = [wide](platform::SceneObject* o, std::optional<Placement>& layout, platform::Vector2 narrowSize,
                              float narrowShift, std::optional<float> narrowZ) {
        if (!o || !o->Rect()) return;
        // The layout's values are read once, before the first change, and later calls start from
        // them. Starting from the current position would add the shift again: a frame laid out at
        // x = -180 goes to -230 on a narrow screen and must stay there on a second call, not move
        // to -280.
        if (!layout) layout = Placement{o->Rect()->sizeDelta, o->Rect()->anchoredPosition, o->transform.localPosition.z};
        o->Rect()->sizeDelta = wide ? layout->size : narrowSize;
        o->Rect()->anchoredPosition = layout->position - platform::Vector2{wide ? 0 : narrowShift, 0};
        o->transform.localPosition.z = wide ? layout->z : narrowZ.value_or(layout->z);
    };
    place(hintImageFrameRect.Get(), wideFrame_, {kNarrowFrameSize, kNarrowFrameSize}, kNarrowFrameShift, 0.0f);
    place(hintImageRect.Get(), wideHint_, {kNarrowHintSize, kNarrowHintSize}, 0, std::nullopt);
}

void PixelCameraController::ResetDrawingCanvasTransform(bool bannerShown) {
    // The offset outlives this call, so a resize, the reset without parameters and a snap home
    // keep the room for the banner.
    offset = bannerShown ? offsetForAd : 0;
    CommonReset();
}

void PixelCameraController::ResetDrawingCanvasTransform() { CommonReset(); }

void PixelCameraController::CommonReset() {
    platform::Camera* camera = _camera.Get();
    if (!camera) return;
    Owner()->transform.localPosition = {0, -offset, -1};
    const float quadScale = pixelQuad ? pixelQuad->transform.localScale.y : 1.0f;
    // orthographicSize is half the view's height. A quad 8 units tall gives 4 + 0.425 = 4.425 on a
    // wide screen. With an offset of 0.5 the camera drops by 0.5 and the size becomes 4.925, so
    // the top edge stays at 4.425 and the added height is all at the bottom.
    float size = offset + 0.5f * quadScale + 0.425f;
    if (!IsWide()) size += 1.0f;
    camera->orthographicSize = size;
    maxZoom = size;
    ShowResetButton(false);
}

void PixelCameraController::OnClickResetButton() { PlayClickIfSoundOn(); }

void PixelCameraController::AdManager_onBannerLoaded(bool loaded) { ResetDrawingCanvasTransform(loaded); }

void PixelCameraController::SnapCameraToOriginalPosition() {
    if (!_camera) return;
    // A reset may have changed maxZoom since the last update, so the navigator gets the current
    // limits before it is asked about home.
    ConfigureNavigator();
    if (navigator_.NearHome()) SnapViewHome();
}

void PixelCameraController::SnapViewHome() {
    // Only the position goes home here; the orthographic size is left alone.
    Owner()->transform.localPosition = {0, -offset, -1};
    ShowResetButton(false);
}

void PixelCameraController::ShowResetButton(bool show) {
    platform::SceneObject* button = resetCanvasButton.Get();
    if (button && button->ActiveSelf() != show) button->SetActive(show);
}

// Example for 2400 x 1080, a quad of 8 and 40 cells: a cell is 0.2 units and should fill 110 px,
// so the size is 0.5 * 1080 * 0.2 / 110 = 0.98, and ClosestZoom goes below a minZoom of 2.5. With
// 10 cells the result is 3.93 and minZoom stays the limit.
float PixelCameraController::FingerCellSize() const {
    const platform::Camera* camera = _camera.Get();
    const platform::Vector2Int grid = GridSizeHolder::gridSize;
    // The floor of 1 keeps an empty grid from causing a division by zero.
    const int cells = std::max({grid.x, grid.y, 1});
    const float quad = pixelQuad ? pixelQuad->transform.localScale.y : 1.0f;
    const float pixelsTall = camera ? camera->PixelRect().height : 0.0f;
    const float side = static_cast<float>(std::min(platform::Screen::width(), platform::Screen::height()));
    const float cellPixels = kFingerCellPixels * side / kFingerCellScreenSide;
    if (pixelsTall <= 0 || cellPixels <= 0) return minZoom;
    // Half the view's height in world units, when one cell (quad / cells units) fills cellPixels.
    return 0.5f * pixelsTall * (quad / static_cast<float>(cells)) / cellPixels;
}

float PixelCameraController::ClosestZoom() const { return std::min(minZoom, FingerCellSize()); }

void PixelCameraController::ConfigureNavigator() {
    navigator_.minZoom = ClosestZoom();
    navigator_.maxZoom = maxZoom;
    navigator_.panMin = {minX, minY};
    navigator_.panMax = {maxX, maxY};
    // The x bounds are infinite, so of the position only the height can rule out a snap.
    navigator_.snap = {kSnapZoomMargin, {-INFINITY, kSnapMinY}, {INFINITY, kSnapMaxY}, false};
    navigator_.wheelStep = kWheelStep;
}

Vector2 PixelCameraController::ViewPosition() const { return Vector2(Owner()->transform.Position()); }

float PixelCameraController::ViewZoom() const { return _camera ? _camera->orthographicSize : 0.0f; }

void PixelCameraController::SetView(Vector2 position, float zoom) {
    Owner()->transform.SetPosition({position.x, position.y, Owner()->transform.Position().z});
    if (platform::Camera* camera = _camera.Get()) camera->orthographicSize = zoom;
}

Vector2 PixelCameraController::ScreenToViewSpace(Vector2 screen) const {
    return _camera ? Vector2(_camera->ScreenToWorldPoint({screen.x, screen.y, 0})) : screen;
}

bool PixelCameraController::AcceptsMouseAt(Vector2 screen) const { return !platform::EventSystem::Raycast(screen).IsValid(); }

void PixelCameraController::OnUpdate() {
    if (!_camera) return;
    // A resized window (a phone turned, a desktop window dragged) shows the picture whole again,
    // as the screen shows it when opened at that size: the start view depends on the screen's shape.
    if (const platform::Vector2Int screen{platform::Screen::width(), platform::Screen::height()}; screen != screenSeen_) {
        screenSeen_ = screen;
        FitHintToScreenShape();
        CommonReset();
    }
    // Must follow the resize check, whose reset changes maxZoom, and precede the gestures, which
    // these limits bound.
    ConfigureNavigator();
    PinchAndPan();
    DoubleTapZoom();
    navigator_.UpdateMouse(!GlobalVariables::isPopUpOpen);
}

void PixelCameraController::ZoomAbout(Vector2 before, Vector2 after, float newSize) {
    const float oldSize = _camera->orthographicSize;
    navigator_.ZoomAndPan(before, after, newSize);
    // Shown before the snap check on purpose: if the view snaps, SnapViewHome hides the button
    // again. The other order would leave it visible at home.
    ShowResetButton(true);
    navigator_.SnapAfterStep(oldSize, newSize);
}

void PixelCameraController::PinchAndPan() {
    if (Input::TouchCount() != 2) {
        // The end of a pinch is the moment to look whether it left the view almost home.
        if (pinching_) navigator_.SnapAtGestureEnd();
        pinching_ = false;
        return;
    }
    pinching_ = true;
    const platform::Touch& t0 = Input::GetTouch(0);
    const platform::Touch& t1 = Input::GetTouch(1);
    const Vector2 d0 = t0.deltaPosition;
    const Vector2 d1 = t1.deltaPosition;
    // This pan follows the first finger alone and comes on top of the one ZoomAbout makes. At a
    // sensitivity of 0.5 and 60 frames a second, 10 px move the camera by 10 * 0.5 / 60 = 0.08
    // units.
    if (t0.phase == platform::TouchPhase::Moved && t1.phase == platform::TouchPhase::Moved) {
        const float t = platform::Time::deltaTime();
        Owner()->transform.SetPosition(Owner()->transform.Position() +
                                       Vector3(-d0.x * moveSensitivityX * t, -d0.y * moveSensitivityY * t, 0));
    }
    const Vector2 q0 = t0.position - d0, q1 = t1.position - d1;
    const float oldDistance = glm::distance(q0, q1);
    const float newDistance = glm::distance(t0.position, t1.position);
    // Spreading fingers make the difference negative and zoom in: from 100 to 140 px apart at a
    // speed of 0.03 the size falls by 1.2.
    const float size = _camera->orthographicSize + (oldDistance - newDistance) * orthoZoomSpeed;
    ZoomAbout((q0 + q1) * 0.5f, (t0.position + t1.position) * 0.5f, size);
}

void PixelCameraController::DoubleTapZoom() {
    if (Input::TouchCount() != 1) return;
    const platform::Touch& touch = Input::GetTouch(0);
    // Kept from the touch's first frame, so that on release a drag can be told from a tap.
    if (touch.phase == platform::TouchPhase::Began) tapDown_ = touch.position;
    if (touch.phase != platform::TouchPhase::Ended || touch.tapCount < 2) return;
    if (glm::distance(tapDown_, touch.position) > kDoubleTapSlop || GlobalVariables::isPopUpOpen ||
        GlobalVariables::isScrolling || !AcceptsMouseAt(touch.position))
        return;
    // Only ever closer: a view already close enough for a finger stays as it is.
    const float wanted = FingerCellSize();
    if (_camera->orthographicSize <= wanted) return;
    // The navigator's lower limit is the smaller of minZoom and this same size, so it does not
    // stop the zoom short.
    navigator_.ZoomAbout(touch.position, wanted);
    ShowResetButton(true);
}

void PixelCameraController::OnLateUpdate() {
    Vector3 p = Owner()->transform.Position();
    // Bounds the position whichever gesture moved it. std::clamp needs each minimum to be no
    // greater than its maximum.
    const Vector3 clamped{std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY), p.z};
    if (clamped != p) Owner()->transform.SetPosition(clamped);
}

}  // namespace huebloom
