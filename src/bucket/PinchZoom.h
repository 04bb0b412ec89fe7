// Zoom and pan of the bucket page: lays the page frame out to fit the screen with the picture's
// aspect ratio (again when a banner is announced or the screen changes size), zooms it with two touches about the point between
// them, or with the mouse wheel about the cursor, moves it with a right- or middle-button drag (or a
// left-button drag, which never fills), keeps it within its scale and position limits, snaps it back
// when it is almost unzoomed, and tells a tap (released within 10 screen pixels of where it went
// down) from a drag; only taps reach the fill canvas. It also starts the first-visit tutorial, and
// keeps the zoomed page inside the window the fitted page takes. It does not fill (Tintwork) or load
// pages (PaintSetUp). Relies on the UI toolkit's pointer events and rectangles, raw input, the
// engine's view navigator (limits, snap rule, mouse), ads.h and stored settings.
#pragma once

#include <optional>

#include "bucket/Tintwork.h"
#include "platform/input/input.h"
#include "platform/input/viewnavigator.h"
#include "platform/core/scene.h"
#include "platform/ui/pointerevents.h"

namespace platform {
class Fields;
struct UiRect;
}  // namespace platform

namespace huebloom {

class PinchZoom : public platform::Component,
                  public platform::IPointerDownHandler,
                  public platform::IPointerUpHandler,
                  public platform::IBeginDragHandler,
                  public platform::IDragHandler,
                  public platform::ViewNavigator::Target {
public:
    // A release this close (screen pixels) to the press is a tap.
    static constexpr float kTapDistance = 10;
    // Below this scale, with the frame within kSnapDistance of the centre, the layout snaps back.
    static constexpr float kSnapScale = 1.15f;
    static constexpr float kSnapDistance = 10;
    // Screens wider than this (width / height) fit the page to the height.
    static constexpr float kWideAspect = 1.61f;
    static constexpr const char* kTutorialKey = "TutorialShown";

    // Layout values.
    float zoomSpeed = 0.01f;
    float scaleMax = 4;
    platform::Ref<platform::SceneObject> objectToScale;
    platform::Ref<Tintwork::Tintwork> paintEngine;
    platform::Ref<platform::SceneObject> resetCanvasButton;
    float offsetForAds = -30;
    int textureWidth = 1024;
    int textureHeight = 724;
    bool showTutorial = true;
    // Desktop: scale factor per wheel step (zooming in multiplies by it, out divides).
    float wheelZoomStep = 1.1f;

    // Gesture state, in the frame's parent space (its local positions) unless said otherwise.
    float factor = 0;
    float prevTouchDeltaMag = 0, touchDeltaMag = 0, deltaMagnitudeDiff = 0;  // screen pixels
    float clamper = 0;
    float midX = 0, midY = 0;
    float magnitudeFactor = 0;
    float lengthX = 0;
    platform::Touch t0, t1;
    platform::Vector2 t0PrevPos{0, 0}, t1PrevPos{0, 0};  // screen pixels
    platform::Vector3 offsetVector{0, 0, 0};
    platform::Vector3 preClampedPosition{0, 0, 0};
    platform::Vector3 preNorm{0, 0, 0}, norm{0, 0, 0};
    bool touchInside = false;
    bool oneFingerZoom = false;
    bool inputUpdated = false;
    float offset = 0;
    platform::Vector3 initialPosition{0, 0, 0};
    platform::Vector2 pointerDownPos{0, 0}, pointerUpPos{0, 0};  // screen pixels
    platform::Vector2 initOffsetMinFrame{0, 0}, initOffsetMaxFrame{0, 0}, initSizeDeltaFrame{0, 0};
    platform::Vector2 paintCanvasSizeDelta{0, 0};
    bool isBannerLoaded = false;

    static void Describe(platform::Fields& f);

    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    // Keeps the page window up to date (a window resize is followed at once).
    void OnLateUpdate() override { KeepPageWindow(); }
    void OnDisable() override;
    void OnPause(bool paused) override;

    void OnPointerDown(platform::PointerEventData& e) override;
    void OnPointerUp(platform::PointerEventData& e) override;
    void OnBeginDrag(platform::PointerEventData& e) override;
    void OnDrag(platform::PointerEventData& e) override;

    // Back to the fitted layout.
    void ResetCanvasTransform();
    // Fits the page frame and the canvas to the screen.
    void SetPaintCanvasRect();
    // The reset button's click sound.
    void OnClickResetButton();
    void DrawIsIntended(bool intended);
    // The advertising seam's banner notice.
    void AdManager_onBannerLoaded(bool loaded);

    // The zoomed page shows only where the fitted page is: the clip of the frame's parent (a
    // RectMask) is kept on the page's rectangle at scale 1 in its fitted place, which the layout
    // keeps clear of the tool buttons at every aspect.
    void KeepPageWindow();
    // That window in screen pixels, or nothing without a frame in a UI layer.
    std::optional<platform::Rect> PageWindow() const;

    // The frame's position in its parent (the anchored position; its anchors are centred on the
    // parent's pivot, so it is also the local position) with the transform's z.
    platform::Vector3 FrameLocalPosition() const;
    void SetFrameLocalPosition(const platform::Vector3& position);
    // A screen point in the frame's parent space.
    platform::Vector2 ScreenToFrameParent(platform::Vector2 screen) const;
    platform::UiRect* FrameRect() const;
    platform::UiRect* CanvasRect() const;

    // The view navigator's side: the frame's position in its parent and its scale.
    platform::Vector2 ViewPosition() const override;
    float ViewZoom() const override;
    void SetView(platform::Vector2 position, float zoom) override;
    platform::Vector2 ScreenToViewSpace(platform::Vector2 screen) const override { return ScreenToFrameParent(screen); }
    bool AcceptsMouseAt(platform::Vector2 screen) const override;
    void OnViewMoved() override { ShowResetButton(true); }
    void SnapViewHome() override { ResetCanvasTransform(); }
    void OnMousePanBegan() override { DrawIsIntended(false); }

private:
    void ConfigureNavigator();
    void Pinch();
    // How far the frame's centre may move at this scale: half of what the zoom adds to its width.
    void SetClampForScale(float scale);
    void ClampAndMove(const platform::Vector3& wanted);
    void ShowResetButton(bool show);
    void Tutorial();
    float CameraAspect() const;
    float FrameWidth() const;

    // The screen size the page was last fitted to: a window resize refits it.
    platform::Vector2 fittedScreen_{0, 0};
    platform::ViewNavigator navigator_{*this, platform::ViewNavigator::Kind::Frame};
    int bannerSubscription_ = 0;
    // A pinch ran since the first finger went down: its end is a moment for the snap back.
    bool pinched_ = false;
};

}  // namespace huebloom
