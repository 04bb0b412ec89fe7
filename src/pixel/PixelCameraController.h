// The pixel painting screen's view: the orthographic camera's start position and size from the
// painting quad's height (more room on screens that are not wide, where the hint frame also
// shrinks; a resized window gets both again, as if the screen had opened at its new size), a lower and larger view while a banner
// shows, two-finger pan and zoom about the touches within the zoom and position limits, the snap back home when zoomed out near
// the start view, and the reset button. A double tap zooms in until a cell is big enough for a finger; on desktop the wheel zooms
// about the cursor and a right- or middle-button drag pans (the engine's view navigator, which also holds the limits and the snap
// rule). Relies on render/camera.h, input/, the advertising seam and the shell's click sound and state.
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/input/viewnavigator.h"

namespace platform {
class Camera;
class Fields;
}  // namespace platform

namespace huebloom {

class PixelCameraController : public platform::Component, public platform::ViewNavigator::Target {
public:
    // Screens with an aspect ratio (width / height) up to this count as not wide.
    static constexpr float kWideAspect = 1.61f;
    static constexpr float kNarrowFrameSize = 250;
    static constexpr float kNarrowFrameShift = 50;
    static constexpr float kNarrowHintSize = 230;
    static constexpr float kSnapZoomMargin = 0.3f;
    static constexpr float kSnapMinY = -0.5f;
    static constexpr float kSnapMaxY = 1.5f;
    // Desktop: orthographic size factor of one wheel step.
    static constexpr float kWheelStep = 1.1f;
    // A cell a finger can hit: 9 mm on a 6.5" phone, 110 px of a 2400 x 1080 screen's 1080, scaled
    // with the screen's shorter side elsewhere. A double tap zooms in to it; the zoom reaches it
    // even where minZoom stops short.
    static constexpr float kFingerCellPixels = 110;
    static constexpr float kFingerCellScreenSide = 1080;
    // Two taps as the input layer counts them (0.3 s, 40 px apart), each moving at most this far.
    static constexpr float kDoubleTapSlop = 20;

    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::SceneObject> pixelQuad;
    platform::Ref<platform::SceneObject> resetCanvasButton;
    platform::Ref<platform::SceneObject> hintImageFrameRect;
    platform::Ref<platform::SceneObject> hintImageRect;
    float offsetForAd = 0.5f;
    float orthoZoomSpeed = 0.03f;
    float maxZoom = 0;
    float minZoom = 2.5f;
    float minX = -4, minY = -4.5f, maxX = 4, maxY = 4;
    float moveSensitivityX = 0.5f;
    float moveSensitivityY = 0.5f;
    float offset = 0;

    static void Describe(platform::Fields& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    // With the banner flag: the offset follows it, then the common reset.
    void ResetDrawingCanvasTransform(bool bannerShown);
    // The reset button: the common reset with the offset in force.
    void ResetDrawingCanvasTransform();
    void OnClickResetButton();
    void SnapCameraToOriginalPosition();
    void AdManager_onBannerLoaded(bool loaded);

    bool IsWide() const;
    // The orthographic size at which a cell of the picture is kFingerCellPixels tall (scaled).
    float FingerCellSize() const;
    // The closest the view may zoom: minZoom, or closer where a cell would still be too small there.
    float ClosestZoom() const;

    // The view navigator's side.
    platform::Vector2 ViewPosition() const override;
    float ViewZoom() const override;
    void SetView(platform::Vector2 position, float zoom) override;
    platform::Vector2 ScreenToViewSpace(platform::Vector2 screen) const override;
    bool AcceptsMouseAt(platform::Vector2 screen) const override;
    void OnViewMoved() override { ShowResetButton(true); }
    void SnapViewHome() override;

private:
    void CommonReset();
    void ConfigureNavigator();
    void PinchAndPan();
    void DoubleTapZoom();
    // Sets the size (clamped to the zoom limits) bringing the world point under `before` under `after`.
    void ZoomAbout(platform::Vector2 before, platform::Vector2 after, float newSize);
    void ShowResetButton(bool show);
    // The hint frame and picture at the sizes the layout gives them on wide screens, or at the
    // narrow sizes, as the screen's shape is now.
    void FitHintToScreenShape();

    // Where a hint rectangle sits in the layout (a wide screen's place), read once.
    struct Placement {
        platform::Vector2 size{0, 0};
        platform::Vector2 position{0, 0};
        float z = 0;
    };
    std::optional<Placement> wideFrame_, wideHint_;
    platform::Vector2Int screenSeen_{0, 0};
    platform::ViewNavigator navigator_{*this, platform::ViewNavigator::Kind::Camera};
    int bannerSubscription_ = 0;
    bool pinching_ = false;
    platform::Vector2 tapDown_{0, 0};
};

}  // namespace huebloom
