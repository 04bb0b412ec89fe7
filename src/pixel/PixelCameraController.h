// The pixel painting screen's view: the orthographic camera's start position and size from the
// painting quad's height (more room on screens that are not wide, where the hint frame also
// shrinks), a lower and larger view while a banner shows, two-finger pan and zoom about the touches
// within the zoom and position limits, the snap back home when zoomed out near the start view, and
// the reset button. On desktop the wheel zooms about the cursor and a right-button drag pans.
// Relies on render/camera.h, input/input.h, the advertising seam and the shell's click sound.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Camera;
class Fields;
}  // namespace platform

namespace huebloom {

class PixelCameraController : public platform::Component {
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

private:
    void CommonReset();
    void PinchAndPan();
    void MouseWheelZoom();
    void RightButtonPan();
    // Sets the size (clamped to the zoom limits) keeping the world point under `screen` in place.
    void ZoomAbout(platform::Vector2 before, platform::Vector2 after, float newSize);
    platform::Vector3 ScreenOffsetToWorld(platform::Vector2 screen, float size) const;
    void ShowResetButton(bool show);

    int bannerSubscription_ = 0;
    bool rightDragging_ = false;
    platform::Vector2 lastMouse_{0, 0};
};

}  // namespace huebloom
