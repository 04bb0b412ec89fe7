// The brush screen's camera gestures: a two-finger pan and a pinch move and zoom the canvas camera
// between `minZoom` and the fitted size `maxZoom`, within ±1024 × ±720 world units; zooming back out
// near the centre snaps to the fitted view (tested when a step zooms out and when a gesture ends,
// so that a slow pinch can leave it), and the reset button (shown while the view is moved) restores
// it. On desktop the wheel zooms about the cursor and a right- or middle-button drag pans. The fitted
// size and position are re-read 0.5 s after the screen opens and after every banner load. Relies on
// the brush canvas' screen camera controller (fitting), the gesture facility, the engine's view
// navigator (limits, snap rule, mouse) and the advertising seam's banner event.
#pragma once

#include <memory>

#include "platform/brushcanvas/screencameracontroller.h"
#include "platform/core/events.h"
#include "platform/core/routine.h"
#include "platform/input/gestures.h"
#include "platform/input/viewnavigator.h"

namespace platform {
class Camera;
class Fields;
}  // namespace platform

namespace huebloom {

class CamControllGesture : public platform::ScreenCameraController, public platform::ViewNavigator::Target {
public:
    static constexpr float kGestureDelay = 0.5f;
    static constexpr float kSnapRange = 35;
    static constexpr float kCentreRange = 10;
    static constexpr float kPanLimitX = 1024;
    static constexpr float kPanLimitY = 720;

    platform::Ref<platform::Camera> _camera;
    std::shared_ptr<platform::PanGestureRecognizer> _panGesture;
    std::shared_ptr<platform::ScaleGestureRecognizer> _scaleGesture;
    float maxZoom = 774;
    platform::Vector3 camPos{0, 0, 0};
    float minZoom = 350;
    platform::Ref<platform::SceneObject> resetCanvasButton;
    platform::EventList OnZoomOut;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    void OnClickResetButton();
    void ResetDrawingCanvasTransfrom();
    void OnPan(platform::GestureRecognizer& gesture);
    void OnScale(platform::GestureRecognizer& gesture);
    void CheckSnap();

    // The view navigator's side.
    platform::Vector2 ViewPosition() const override;
    float ViewZoom() const override;
    void SetView(platform::Vector2 position, float zoom) override;
    platform::Vector2 ScreenToViewSpace(platform::Vector2 screen) const override;
    bool AcceptsMouseAt(platform::Vector2 screen) const override;
    void OnViewMoved() override { ShowResetButton(true); }
    void SnapViewHome() override;

private:
    void ConfigureNavigator();
    // A finger gesture's update (popups closed): true when it is one to act on; its end runs the snap test.
    bool FingerUpdate(platform::GestureRecognizer& gesture);
    platform::Routine ReadLimits();
    platform::Routine CreatePan();
    platform::Routine CreateScale();
    void ShowResetButton(bool shown);
    // A fit (a resize, a banner) shows the fitted view: its limits are the new ones, and there is
    // nothing to reset.
    void OnRefit() override;

    platform::ViewNavigator navigator_{*this, platform::ViewNavigator::Kind::Camera};
    int bannerSubscription_ = 0;
    int zoomOutListener_ = 0;
};

}  // namespace huebloom
