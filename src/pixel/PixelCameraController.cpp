/*
 * Moves and zooms the orthographic camera over the pixel canvas. An update turns a two-finger
 * gesture, the mouse wheel or a right-button drag into a new position and size, and the late
 * update then clamps the position to the configured bounds. CommonReset sets the home view from
 * the quad's height and the banner offset, and the size of that view is also the upper zoom limit.
 * Zooming and dragging show the reset button, and a view that comes close enough to home snaps
 * back and hides it.
 */
#include "pixel/PixelCameraController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/uirect.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"
#include "platform/ui/eventsystem.h"
#include "shell/AudioManager.h"

namespace huebloom {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

// ResetDrawingCanvasTransform is overloaded; the cast registers the form without arguments.
void PixelCameraController::Describe(platform::Fields& f) {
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
        .Method("ResetDrawingCanvasTransform", static_cast<void (PixelCameraController::*)()>(&PixelCameraController::ResetDrawingCanvasTransform))
        .Method("OnClickResetButton", &PixelCameraController::OnClickResetButton);
}

// Without a camera the answer is false, the same as for a narrow screen.
bool PixelCameraController::IsWide() const {
    const platform::Camera* camera = _camera.Get();
    return camera && camera->Aspect() > kWideAspect;
}

void PixelCameraController::OnEnable() {
    _camera = GetComponent<platform::Camera>();
    if (!_camera) {
        platform::LogError("PixelCameraController on '" + Owner()->Path() + "' has no camera");
        return;
    }
    if (!IsWide()) {
        if (platform::SceneObject* frame = hintImageFrameRect.Get(); frame && frame->Rect()) {
            frame->Rect()->sizeDelta = {kNarrowFrameSize, kNarrowFrameSize};
            frame->Rect()->anchoredPosition.x -= kNarrowFrameShift;
            frame->transform.localPosition.z = 0;
        }
        if (platform::SceneObject* hint = hintImageRect.Get(); hint && hint->Rect()) hint->Rect()->sizeDelta = {kNarrowHintSize, kNarrowHintSize};
    }
    // The callback holds a Ref instead of `this`, so a banner notice that arrives after the
    // component is gone finds nothing and does nothing.
    platform::Ref<PixelCameraController> self(this);
    bannerSubscription_ = platform::Ads::SubscribeBannerLoaded([self](bool loaded) {
        if (PixelCameraController* c = self.Get()) c->AdManager_onBannerLoaded(loaded);
    });
    // Starts from the view without a banner; a later notice resets it with the offset.
    ResetDrawingCanvasTransform(false);
}

void PixelCameraController::OnDisable() {
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    bannerSubscription_ = 0;
    // A drag cut off by disabling must not carry on when the component is enabled again.
    rightDragging_ = false;
}

// Stores the offset for later resets and snaps as well.
void PixelCameraController::ResetDrawingCanvasTransform(bool bannerShown) {
    offset = bannerShown ? offsetForAd : 0;
    CommonReset();
}

// Keeps the offset of the last banner notice, so a reset while a banner is shown still leaves room
// for it.
void PixelCameraController::ResetDrawingCanvasTransform() { CommonReset(); }

void PixelCameraController::CommonReset() {
    platform::Camera* camera = _camera.Get();
    if (!camera) return;
    Owner()->transform.localPosition = {0, -offset, -1};
    const float quadScale = pixelQuad ? pixelQuad->transform.localScale.y : 1.0f;
    // With a quad scale of 10 and no offset the size is 5.425, or 6.425 on a narrow screen. The
    // camera also sits `offset` lower, so the view's top edge stays put and the added room appears
    // at the bottom.
    float size = offset + 0.5f * quadScale + 0.425f;
    if (!IsWide()) size += 1.0f;
    camera->orthographicSize = size;
    maxZoom = size;
    ShowResetButton(false);
}

void PixelCameraController::OnClickResetButton() { PlayClickIfSoundOn(); }

void PixelCameraController::AdManager_onBannerLoaded(bool loaded) { ResetDrawingCanvasTransform(loaded); }

void PixelCameraController::SnapCameraToOriginalPosition() {
    const platform::Camera* camera = _camera.Get();
    if (!camera) return;
    const float y = Owner()->transform.Position().y;
    // Tests height and zoom but not x, so a view shifted sideways returns to the centre too. The
    // size is left as it is, at most kSnapZoomMargin below maxZoom.
    if (y > kSnapMinY && y < kSnapMaxY && camera->orthographicSize >= maxZoom - kSnapZoomMargin) {
        Owner()->transform.localPosition = {0, -offset, -1};
        ShowResetButton(false);
    }
}

void PixelCameraController::ShowResetButton(bool show) {
    platform::SceneObject* button = resetCanvasButton.Get();
    // Switches the button only on a real change, because zooming and dragging may call this on
    // many frames in a row.
    if (button && button->ActiveSelf() != show) button->SetActive(show);
}

void PixelCameraController::OnUpdate() {
    if (!_camera) return;
    PinchAndPan();
    // Mouse input is read only while no finger is down, so one gesture cannot move the camera
    // twice.
    if (Input::TouchCount() == 0) {
        MouseWheelZoom();
        RightButtonPan();
    }
}

Vector3 PixelCameraController::ScreenOffsetToWorld(Vector2 screen, float size) const {
    // A screen point's offset from the viewport's centre, in world units along the camera's axes.
    const platform::Camera* camera = _camera.Get();
    const platform::Rect r = camera->PixelRect();
    // The orthographic size is half the view's height. At size 5 and 1000 pixels, one pixel is
    // 0.01 units, so a point 100 pixels right of the centre lies 1 unit away. The size is a
    // parameter because ZoomAbout needs the offset at two sizes.
    const float unitsPerPixel = r.height > 0 ? 2.0f * size / r.height : 0.0f;
    const Vector2 d = (screen - r.Center()) * unitsPerPixel;
    const platform::Transform& t = Owner()->transform;
    const glm::quat q = t.Rotation();
    return q * Vector3(d.x, d.y, 0);
}

void PixelCameraController::ZoomAbout(Vector2 before, Vector2 after, float newSize) {
    platform::Camera* camera = _camera.Get();
    const float oldSize = camera->orthographicSize;
    // The inner max keeps the bounds in order when maxZoom is below minZoom; std::clamp is
    // undefined for reversed bounds.
    const float size = std::clamp(newSize, minZoom, std::max(minZoom, maxZoom));
    // The world point under `before` at the old size comes to lie under `after` at the new one.
    const Vector3 moved = ScreenOffsetToWorld(before, oldSize) - ScreenOffsetToWorld(after, size);
    // For a cursor 100 pixels right of the centre of a 1000-pixel view, going from size 5 to 4
    // shrinks its offset from 1.0 to 0.8. The camera moves 0.2 right and the point stays under the
    // cursor.
    Owner()->transform.SetPosition(Owner()->transform.Position() + moved);
    camera->orthographicSize = size;
    // Shown first, because the snap that follows may hide it again.
    ShowResetButton(true);
    SnapCameraToOriginalPosition();
}

void PixelCameraController::PinchAndPan() {
    if (Input::TouchCount() != 2) return;
    const platform::Touch& t0 = Input::GetTouch(0);
    const platform::Touch& t1 = Input::GetTouch(1);
    const Vector2 d0 = t0.deltaPosition;
    const Vector2 d1 = t1.deltaPosition;
    // Panning needs both fingers to move, but follows the first one's delta. The minus signs move
    // the camera against the finger, so the canvas goes along with it.
    if (t0.phase == platform::TouchPhase::Moved && t1.phase == platform::TouchPhase::Moved) {
        const float t = platform::Time::deltaTime();
        Owner()->transform.SetPosition(Owner()->transform.Position() +
                                       Vector3(-d0.x * moveSensitivityX * t, -d0.y * moveSensitivityY * t, 0));
        SnapCameraToOriginalPosition();
    }
    // Position minus delta is where a finger was on the previous frame.
    const Vector2 q0 = t0.position - d0, q1 = t1.position - d1;
    const float oldDistance = glm::distance(q0, q1);
    const float newDistance = glm::distance(t0.position, t1.position);
    // Spreading the fingers makes the difference negative and so zooms in: from 200 to 260 pixels
    // apart the size falls by 60 * orthoZoomSpeed.
    const float size = _camera->orthographicSize + (oldDistance - newDistance) * orthoZoomSpeed;
    ZoomAbout((q0 + q1) * 0.5f, (t0.position + t1.position) * 0.5f, size);
}

void PixelCameraController::MouseWheelZoom() {
    const float steps = Input::MouseScrollDelta();
    if (steps == 0 || platform::EventSystem::IsPointerOverElement(-1)) return;
    const Vector2 cursor = Input::MousePosition();
    // Dividing by a power gives every wheel step the same ratio, so one step up and one down
    // cancel out unless a zoom limit or the snap intervenes.
    ZoomAbout(cursor, cursor, _camera->orthographicSize / std::pow(kWheelStep, steps));
}

void PixelCameraController::RightButtonPan() {
    const Vector2 mouse = Input::MousePosition();
    if (Input::GetMouseButtonDown(platform::MouseButton::Right)) {
        // Whether the press began over a UI element decides for the whole drag; moving off the
        // element later does not start one.
        rightDragging_ = !platform::EventSystem::IsPointerOverElement(-1);
    } else if (!Input::GetMouseButton(platform::MouseButton::Right)) {
        rightDragging_ = false;
    } else if (rightDragging_ && mouse != lastMouse_) {
        const float size = _camera->orthographicSize;
        // The camera moves by the old world offset minus the new one, so the point grabbed stays
        // under the cursor.
        Owner()->transform.SetPosition(Owner()->transform.Position() + ScreenOffsetToWorld(lastMouse_, size) -
                                       ScreenOffsetToWorld(mouse, size));
        ShowResetButton(true);
        SnapCameraToOriginalPosition();
    }
    // Recorded in every branch, including the press itself, so a drag starts from the press
    // position without a jump.
    lastMouse_ = mouse;
}

void PixelCameraController::OnLateUpdate() {
    // Runs after the frame's zooming, panning and snapping, so the bounds have the last word on x
    // and y. The depth is kept.
    Vector3 p = Owner()->transform.Position();
    const Vector3 clamped{std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY), p.z};
    if (clamped != p) Owner()->transform.SetPosition(clamped);
}

}  // namespace huebloom
