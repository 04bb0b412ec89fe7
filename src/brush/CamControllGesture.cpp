#include "brush/CamControllGesture.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"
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
    zoomOutListener_ = OnZoomOut.AddListener([self] {
        if (CamControllGesture* c = self.Get()) c->ResetDrawingCanvasTransfrom();
    });
}

void CamControllGesture::OnDisable() {
    platform::ScreenCameraController::OnDisable();
    if (_scaleGesture) platform::GestureFacility::RemoveGesture(_scaleGesture.get());
    _scaleGesture.reset();
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    OnZoomOut.RemoveListener(zoomOutListener_);
}

platform::Routine CamControllGesture::ReadLimits() {
    co_await platform::WaitForSeconds(kGestureDelay);
    if (platform::Camera* camera = _camera.Get()) maxZoom = camera->orthographicSize;
    camPos = sizeHandler.fittedCameraPosition;
}

platform::Routine CamControllGesture::CreatePan() {
    co_await platform::WaitForSeconds(kGestureDelay);
    _panGesture = std::make_shared<platform::PanGestureRecognizer>();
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

void CamControllGesture::OnScale(platform::GestureRecognizer& gesture) {
    platform::Camera* camera = _camera.Get();
    if (GlobalVariables::isPopUpOpen || gesture.State() != GestureState::Executing || !camera) return;
    const float multiplier = static_cast<platform::ScaleGestureRecognizer&>(gesture).DeltaScale();
    if (multiplier <= 0) return;
    // The desktop wheel (no touches) zooms about the cursor: the world point under it stays put.
    const bool wheel = gesture.TouchCount() == 0;
    const platform::Vector3 focus{gesture.FocusX(), gesture.FocusY(), 0};
    const platform::Vector3 before = camera->ScreenToWorldPoint(focus);
    camera->orthographicSize = std::clamp(camera->orthographicSize / multiplier, minZoom, std::max(minZoom, maxZoom));
    if (wheel) {
        const platform::Vector3 shift = before - camera->ScreenToWorldPoint(focus);
        const platform::Vector3 p = Owner()->transform.Position() + shift;
        Owner()->transform.SetPosition({std::clamp(p.x, -kPanLimitX, kPanLimitX), std::clamp(p.y, -kPanLimitY, kPanLimitY), 0});
    }
    ShowResetButton(true);
    CheckSnap();
}

void CamControllGesture::OnPan(platform::GestureRecognizer& gesture) {
    platform::Camera* camera = _camera.Get();
    if (GlobalVariables::isPopUpOpen || gesture.State() != GestureState::Executing || !camera) return;
    platform::Camera* facilityCamera = canvasCamera.Get() ? canvasCamera.Get() : camera;
    const platform::Vector3 d = camera->ScreenToWorldPoint({0, 0, 0}) - facilityCamera->ScreenToWorldPoint({gesture.DeltaX(), gesture.DeltaY(), 0});
    const platform::Vector3 p = Owner()->transform.Position();
    Owner()->transform.SetPosition(
        {std::clamp(p.x + d.x, -kPanLimitX, kPanLimitX), std::clamp(p.y + d.y, -kPanLimitY, kPanLimitY), 0});
    ShowResetButton(true);
    CheckSnap();
}

void CamControllGesture::CheckSnap() {
    platform::Camera* camera = _camera.Get();
    if (!camera || camera->orthographicSize < maxZoom - kSnapRange) return;
    const platform::Vector3 p = Owner()->transform.Position();
    const bool nearCentre = (p.x > -kCentreRange && p.x < kCentreRange) || (p.y > -kCentreRange && p.y < kCentreRange);
    if (!nearCentre) return;
    Owner()->transform.SetPosition({0, 0, 0});
    OnZoomOut.Invoke();
}

void CamControllGesture::ResetDrawingCanvasTransfrom() {
    Owner()->transform.localPosition = camPos;
    if (platform::Camera* camera = _camera.Get()) camera->orthographicSize = maxZoom;
    ShowResetButton(false);
}

void CamControllGesture::OnRefit() {
    if (platform::Camera* camera = _camera.Get()) maxZoom = camera->orthographicSize;
    camPos = sizeHandler.fittedCameraPosition;
    ShowResetButton(false);
}

void CamControllGesture::OnClickResetButton() { PlayClickIfSoundOn(); }

void CamControllGesture::ShowResetButton(bool shown) {
    if (platform::SceneObject* button = resetCanvasButton.Get()) button->SetActive(shown);
}

}  // namespace huebloom
