/*
 * Moves and zooms the canvas camera from two sources that share one set of limits. Finger gestures
 * arrive through OnPan and OnScale, which change the view themselves after FingerUpdate has let
 * them through; the mouse is read by navigator_, which drives the view through the Target methods.
 * ConfigureNavigator has to run before navigator_ is used, as it copies in the current limits.
 * Going home runs from SnapViewHome through the OnZoomOut event to ResetDrawingCanvasTransfrom,
 * the listener that puts back size and position.
 */
#include "brush/CamControllGesture.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"
#include "platform/ui/eventsystem.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

using platform::GestureState;

void CamControllGesture::Describe(platform::Fields& f) {
    platform::ScreenCameraController::Describe(f);
    f.Field("maxZoom", &CamControllGesture::maxZoom)
        .Field("camPos", &CamControllGesture::camPos)
        .Field("minZoom", &CamControllGesture::minZoom)
        .Field("resetCanvasButton", &CamControllGesture::resetCanvasButton)
        .Field("OnZoomOut", &CamControllGesture::OnZoomOut)
        .Method("OnClickResetButton", &CamControllGesture::OnClickResetButton)
        .Method("ResetDrawingCanvasTransfrom", &CamControllGesture::ResetDrawingCanvasTransfrom);
}

void CamControllGesture::OnCreate() {
    platform::ScreenCameraController::OnCreate();
    _camera = GetComponent<platform::Camera>();
    Owner()->transform.localPosition = {0, 0, 0};
    // Until the delay has passed maxZoom is still its default of 774, so the gestures are created
    // after the same wait and not at once.
    StartRoutine(ReadLimits());
    StartRoutine(CreatePan());
    StartRoutine(CreateScale());
    ShowResetButton(false);
}

void CamControllGesture::OnEnable() {
    platform::ScreenCameraController::OnEnable();
    platform::Ref<CamControllGesture> self(this);
    bannerSubscription_ = platform::Ads::SubscribeBannerLoaded([self](bool) {
        if (CamControllGesture* c = self.Get()) c->StartRoutine(c->ReadLimits());
    });
    // SnapViewHome sets neither the zoom nor camPos itself; without this listener a snap would
    // leave the old size and the reset button showing.
    zoomOutListener_ = OnZoomOut.AddListener([self] {
        if (CamControllGesture* c = self.Get()) c->ResetDrawingCanvasTransfrom();
    });
}

void CamControllGesture::OnDisable() {
    platform::ScreenCameraController::OnDisable();
    if (_scaleGesture) platform::GestureFacility::RemoveGesture(_scaleGesture.get());
    // An empty pointer also stops the mouse handling, because OnUpdate returns while there is no
    // scale gesture.
    _scaleGesture.reset();
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    OnZoomOut.RemoveListener(zoomOutListener_);
}

platform::Routine CamControllGesture::ReadLimits() {
    co_await platform::WaitForSeconds(kGestureDelay);
    // Whatever size the camera has now becomes the outer zoom limit, so the fitted view must be
    // showing when the delay ends.
    if (platform::Camera* camera = _camera.Get()) maxZoom = camera->orthographicSize;
    camPos = sizeHandler.fittedCameraPosition;
}

platform::Routine CamControllGesture::CreatePan() {
    co_await platform::WaitForSeconds(kGestureDelay);
    _panGesture = std::make_shared<platform::PanGestureRecognizer>();
    // Both counts are 2, so a single finger does not pan the view.
    _panGesture->minimumTouchCount = 2;
    _panGesture->maximumTouchCount = 2;
    platform::Ref<CamControllGesture> self(this);
    _panGesture->AddStateUpdated([self](platform::GestureRecognizer& g) {
        if (CamControllGesture* c = self.Get()) c->OnPan(g);
    });
    platform::GestureFacility::AddGesture(_panGesture, this);
}

platform::Routine CamControllGesture::CreateScale() {
    co_await platform::WaitForSeconds(kGestureDelay);
    _scaleGesture = std::make_shared<platform::ScaleGestureRecognizer>();
    platform::Ref<CamControllGesture> self(this);
    _scaleGesture->AddStateUpdated([self](platform::GestureRecognizer& g) {
        if (CamControllGesture* c = self.Get()) c->OnScale(g);
    });
    platform::GestureFacility::AddGesture(_scaleGesture, this);
}

// Called before each use and not once, since maxZoom changes with a refit or a banner and an old
// copy would clamp to the former size.
void CamControllGesture::ConfigureNavigator() {
    navigator_.minZoom = minZoom;
    navigator_.maxZoom = maxZoom;
    navigator_.panMin = {-kPanLimitX, -kPanLimitY};
    navigator_.panMax = {kPanLimitX, kPanLimitY};
    navigator_.snap = {kSnapRange, {-kCentreRange, -kCentreRange}, {kCentreRange, kCentreRange}, true};
    navigator_.wheelStep = platform::GestureFacility::kWheelStepScale;
}

void CamControllGesture::OnUpdate() {
    // The mouse waits for the gestures, as the fingers do: the fitted size is not known before.
    if (!_scaleGesture || !_camera) return;
    ConfigureNavigator();
    navigator_.UpdateMouse(!GlobalVariables::isPopUpOpen);
}

platform::Vector2 CamControllGesture::ViewPosition() const { return platform::Vector2(Owner()->transform.Position()); }

float CamControllGesture::ViewZoom() const { return _camera ? _camera->orthographicSize : 0.0f; }

void CamControllGesture::SetView(platform::Vector2 position, float zoom) {
    // Depth is written as 0 each time, so panning cannot carry the owner along z.
    Owner()->transform.SetPosition({position.x, position.y, 0});
    if (platform::Camera* camera = _camera.Get()) camera->orthographicSize = zoom;
}

platform::Vector2 CamControllGesture::ScreenToViewSpace(platform::Vector2 screen) const {
    return _camera ? platform::Vector2(_camera->ScreenToWorldPoint({screen.x, screen.y, 0})) : screen;
}

bool CamControllGesture::AcceptsMouseAt(platform::Vector2 screen) const {
    // A hit on an interface element refuses the mouse there, so the view does not react through a
    // button.
    return !platform::EventSystem::Raycast(screen).IsValid();
}

bool CamControllGesture::FingerUpdate(platform::GestureRecognizer& gesture) {
    // Only fingers count here: the mouse's stand-in touches (the wheel, a right-button drag) are
    // the navigator's, which reads the mouse itself.
    if (GlobalVariables::isPopUpOpen || !_camera || platform::Input::TouchCount() == 0) return false;
    // OnScale and OnPan clamp through the navigator right after this returns true, so the limits
    // set here serve them as well as the snap test.
    ConfigureNavigator();
    if (gesture.State() == GestureState::Ended) navigator_.SnapAtGestureEnd();
    return gesture.State() == GestureState::Executing;
}

void CamControllGesture::OnScale(platform::GestureRecognizer& gesture) {
    if (!FingerUpdate(gesture)) return;
    platform::Camera* camera = _camera.Get();
    const float multiplier = static_cast<platform::ScaleGestureRecognizer&>(gesture).DeltaScale();
    // Zero would divide by zero below, and a negative factor would turn the size negative.
    if (multiplier <= 0) return;
    const float before = camera->orthographicSize;
    // Spreading fingers give a factor above 1 and so a smaller size: 700 with 1.25 becomes 560,
    // while 700 with 2.5 gives 280, which is clamped to a minZoom of 350.
    const float wanted = before / multiplier;
    camera->orthographicSize = navigator_.ClampZoom(wanted);
    // Comes before the snap test, because a snap hides the button again; the other way round it
    // would stay visible over the fitted view.
    ShowResetButton(true);
    // Takes the size before clamping: at a limit of 700 a factor of 0.8 wants 875 while the camera
    // stays at 700, and only 875 still shows that the step went outwards.
    navigator_.SnapAfterStep(before, wanted);
}

void CamControllGesture::OnPan(platform::GestureRecognizer& gesture) {
    if (!FingerUpdate(gesture)) return;
    platform::Camera* camera = _camera.Get();
    platform::Camera* facilityCamera = canvasCamera.Get() ? canvasCamera.Get() : camera;
    // Origin minus moved point gives the drag reversed: where a pixel spans one unit, fingers
    // moving by (30, 20) shift the camera by (-30, -20), so the picture follows them.
    const platform::Vector3 d =
        camera->ScreenToWorldPoint({0, 0, 0}) - facilityCamera->ScreenToWorldPoint({gesture.DeltaX(), gesture.DeltaY(), 0});
    const platform::Vector2 p = platform::Vector2(Owner()->transform.Position()) + platform::Vector2(d);
    SetView(navigator_.ClampPosition(p, camera->orthographicSize), camera->orthographicSize);
    ShowResetButton(true);
}

void CamControllGesture::CheckSnap() {
    if (!_camera) return;
    ConfigureNavigator();
    if (navigator_.NearHome()) SnapViewHome();
}

void CamControllGesture::SnapViewHome() {
    // The origin is only a passing position; the listener run by the event then sets camPos, so
    // the event has to come second.
    Owner()->transform.SetPosition({0, 0, 0});
    OnZoomOut.Invoke();
}

void CamControllGesture::ResetDrawingCanvasTransfrom() {
    Owner()->transform.localPosition = camPos;
    if (platform::Camera* camera = _camera.Get()) camera->orthographicSize = maxZoom;
    ShowResetButton(false);
}

// Reads the limits at once, where ReadLimits waits, so a gesture straight after a fit is already
// held to the new size.
void CamControllGesture::OnRefit() {
    if (platform::Camera* camera = _camera.Get()) maxZoom = camera->orthographicSize;
    camPos = sizeHandler.fittedCameraPosition;
    ShowResetButton(false);
}

// Only plays the sound; the view is put back by ResetDrawingCanvasTransfrom, which Describe
// exposes as a method of its own.
void CamControllGesture::OnClickResetButton() { PlayClickIfSoundOn(); }

void CamControllGesture::ShowResetButton(bool shown) {
    if (platform::SceneObject* button = resetCanvasButton.Get()) button->SetActive(shown);
}

}  // namespace huebloom
