/*
 * Fits a drawing page and the frame around it to the screen, then lets two fingers or the mouse
 * zoom and move that frame. SetPaintCanvasRect computes the fitted layout and stores its position
 * in initialPosition, which resets and the page window build on. Pointer presses record where the
 * frame lies relative to the fingers; OnUpdate runs Pinch, which works from those anchors, and
 * lifting a finger ends the gesture. The navigator gets its limits from ConfigureNavigator, which
 * has to run before the navigator clamps, snaps or handles the mouse. Banner changes and new
 * screen sizes go back through ResetCanvasTransform, which drops the current zoom.
 */
#include "bucket/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "platform/services/ads.h"
#include "platform/render/camera.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/meshcollider.h"
#include "platform/render/screen.h"
#include "platform/data/storage.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/rectmask.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

using platform::Input;
using platform::UiLayout;
using platform::UiRect;
using platform::Vector2;
using platform::Vector3;

namespace {

// Moves the rectangle's bottom and top edges (offsets from their anchors), keeping its sides.
void SetVerticalOffsets(UiRect& r, float bottom, float top) {
    Vector2 lo = r.OffsetMin(), hi = r.OffsetMax();
    lo.y = bottom;
    hi.y = top;
    r.SetOffsets(lo, hi);
}

void SetHorizontalOffsets(UiRect& r, float left, float right) {
    Vector2 lo = r.OffsetMin(), hi = r.OffsetMax();
    lo.x = left;
    hi.x = right;
    r.SetOffsets(lo, hi);
}

// An object counts as within itself. A null ancestor matches nothing, so a missing frame gives
// false.
bool IsWithin(const platform::SceneObject* object, const platform::SceneObject* ancestor) {
    for (const platform::SceneObject* o = object; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

void PinchZoom::Describe(platform::Fields& f) {
    f.Field("zoomSpeed", &PinchZoom::zoomSpeed)
        .Field("scaleMax", &PinchZoom::scaleMax)
        .Field("objectToScale", &PinchZoom::objectToScale)
        .Field("paintEngine", &PinchZoom::paintEngine)
        .Field("resetCanvasButton", &PinchZoom::resetCanvasButton)
        .Field("offsetForAds", &PinchZoom::offsetForAds)
        .Field("textureWidth", &PinchZoom::textureWidth)
        .Field("textureHeight", &PinchZoom::textureHeight)
        .Field("showTutorial", &PinchZoom::showTutorial)
        .Field("wheelZoomStep", &PinchZoom::wheelZoomStep)
        .Method("ResetCanvasTransform", &PinchZoom::ResetCanvasTransform)
        .Method("SetPaintCanvasRect", &PinchZoom::SetPaintCanvasRect)
        .Method("OnClickResetButton", &PinchZoom::OnClickResetButton)
        .Method("DrawIsIntended", &PinchZoom::DrawIsIntended);
}

UiRect* PinchZoom::FrameRect() const {
    platform::SceneObject* frame = objectToScale.Get();
    return frame ? frame->Rect() : nullptr;
}

UiRect* PinchZoom::CanvasRect() const {
    platform::SceneObject* canvas = Owner()->ChildCount() > 0 ? Owner()->Child(0) : nullptr;
    return canvas ? canvas->Rect() : nullptr;
}

float PinchZoom::FrameWidth() const {
    const UiRect* r = FrameRect();
    // The size delta equals the width only while the left and right anchors coincide. Both
    // branches of SetPaintCanvasRect leave the frame's x anchors at 0.5, which the pan limits and
    // the pinch arithmetic depend on.
    return r ? r->sizeDelta.x : 0;
}

Vector3 PinchZoom::FrameLocalPosition() const {
    platform::SceneObject* frame = objectToScale.Get();
    if (!frame) return Vector3(0);
    const UiRect* r = frame->Rect();
    const Vector2 p = r ? r->anchoredPosition : Vector2(frame->transform.localPosition);
    return {p.x, p.y, frame->transform.localPosition.z};
}

// Counterpart of FrameLocalPosition: x and y go to the rectangle's anchored position, while z has
// no place there and is written to the transform.
void PinchZoom::SetFrameLocalPosition(const Vector3& position) {
    platform::SceneObject* frame = objectToScale.Get();
    if (!frame) return;
    if (UiRect* r = frame->Rect()) r->anchoredPosition = Vector2(position);
    frame->transform.localPosition.z = position.z;
}

// Converts into the space of the frame's parent, not of the frame, because the frame's own space
// moves and scales with the gesture being measured. Without a parent or UI layer the screen
// position comes back unchanged.
Vector2 PinchZoom::ScreenToFrameParent(Vector2 screen) const {
    platform::SceneObject* frame = objectToScale.Get();
    platform::SceneObject* parent = frame ? frame->Parent() : nullptr;
    platform::UiLayer* layer = parent ? platform::UiLayer::Of(parent) : nullptr;
    if (!layer) return screen;
    // The conversion depends on the parent's laid-out rectangle, so the layout is brought up to
    // date first.
    UiLayout::Refresh(parent);
    return layer->ScreenToLocal(parent, screen).value_or(screen);
}

// Falls back from the main camera to the screen size, and to 1 when the height is 0, which avoids
// dividing by zero.
float PinchZoom::CameraAspect() const {
    if (const platform::Camera* camera = platform::Camera::Main()) return camera->Aspect();
    return platform::Screen::height() > 0
               ? static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height())
               : 1;
}

void PinchZoom::OnEnable() {
    if (UiRect* r = FrameRect()) {
        // Taken before ResetCanvasTransform below changes the frame; SetPaintCanvasRect starts
        // every fit from these two offsets.
        initOffsetMinFrame = r->OffsetMin();
        initOffsetMaxFrame = r->OffsetMax();
        initSizeDeltaFrame = r->sizeDelta;
    } else {
        platform::LogError("PinchZoom on '" + Owner()->Path() + "' has no frame rectangle to scale");
    }
    initialPosition = Vector3(0);
    offset = 0;
    ResetCanvasTransform();
    platform::Ref<PinchZoom> self(this);
    // The callback holds a Ref and tests it instead of capturing this, so a banner event does
    // nothing once the Ref no longer resolves.
    bannerSubscription_ = platform::Ads::SubscribeBannerLoaded([self](bool loaded) {
        if (PinchZoom* p = self.Get()) p->AdManager_onBannerLoaded(loaded);
    });
    Tutorial();
}

void PinchZoom::OnStart() { SetPaintCanvasRect(); }

void PinchZoom::OnDisable() {
    platform::Ads::UnsubscribeBannerLoaded(bannerSubscription_);
    bannerSubscription_ = 0;
    navigator_.CancelMouseDrag();
}

// With touchInside cleared, Pinch leaves the scale alone until a pointer with id 0 or below is
// pressed again.
void PinchZoom::OnPause(bool) { touchInside = false; }

void PinchZoom::Tutorial() {
    if (!showTutorial || platform::StoredSettings::HasKey(kTutorialKey)) return;
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        // Kept for the next visit: a screen started without the app-wide controller (a test or a
        // tool) cannot show the help popup.
        platform::LogWarning("PinchZoom: no game controller to show the tutorial");
        return;
    }
    StartRoutine(controller->ShowTutorial());
    // HasKey tests only that the key exists, so the stored value does not matter. The key is
    // written as soon as the routine is started, not when the tutorial has been finished.
    platform::StoredSettings::SetString(kTutorialKey, "");
}

// Works in a fixed order: stretch the frame back to its starting offsets, measure the page, size
// the page from the texture's proportions, then size the frame around the page. The page is the
// first child of this object. Each step measures what the steps before it laid out, so they cannot
// be swapped freely.
void PinchZoom::SetPaintCanvasRect() {
    UiRect* frame = FrameRect();
    UiRect* canvas = CanvasRect();
    if (!frame || !canvas) return;
    platform::SceneObject* canvasObject = Owner()->Child(0);
    const float A = CameraAspect();
    const float W = static_cast<float>(textureWidth);
    const float H = static_cast<float>(textureHeight);
    // Measured anew at each call, since the anchors and sizes change between the calls.
    auto laidOut = [canvasObject] { return UiLayout::LocalRect(canvasObject); };

    fittedScreen_ = platform::Screen::Size();
    frame->anchorMin = {0, 0};
    frame->anchorMax = {1, 1};
    frame->SetOffsets(initOffsetMinFrame, initOffsetMaxFrame);

    if (A > kWideAspect) {
        // Wide screens: the height leads and the width follows from it.
        platform::Rect R = laidOut();
        canvas->sizeDelta = {R.height * W / H + 40, 0};
        canvas->anchorMin = {0.5f, 0};
        canvas->anchorMax = {0.5f, 1};
        // Measured a second time because an earlier fit may have left the page inset by 40 at top
        // and bottom. With y stretched and its size delta now 0, this gives the full height.
        R = laidOut();
        // With a laid-out height of 800 and a texture of 3:2, the width is 800 * 1.5 - 80 = 1120,
        // and the frame below becomes 1120 + 80 = 1200 wide.
        canvas->sizeDelta = {R.height * W / H - 80, 0};
        // Saved before the insets are applied, because SetVerticalOffsets changes the size delta's
        // y.
        paintCanvasSizeDelta = canvas->sizeDelta;
        SetVerticalOffsets(*canvas, 40, -40);
        frame->anchorMin = {0.5f, 0};
        frame->anchorMax = {0.5f, 1};
        frame->sizeDelta = {paintCanvasSizeDelta.x + 80, offset};
        if (isBannerLoaded) {
            R = laidOut();
            canvas->sizeDelta = {R.height * W / H + 40, 0};
            SetVerticalOffsets(*canvas, 40, -40);
            // offset is negative while a banner takes up room, so -offset lifts the bottom edge:
            // offset -100 puts it 100 above its anchor, with the top edge at its anchor.
            SetVerticalOffsets(*frame, -offset, 0);
        }
    } else {
        // Other screens: the width leads. A laid-out width of 600 with a 3:2 texture gives a
        // height of 600 / 1.5 - 80 = 320, and from that a frame width of 320 * 1.5 + 90 = 570.
        platform::Rect R = laidOut();
        canvas->sizeDelta = {0, R.width * H / W + 40};
        canvas->anchorMin = {0, 0.5f};
        canvas->anchorMax = {1, 0.5f};
        R = laidOut();
        canvas->sizeDelta = {0, R.width * H / W - 80};
        paintCanvasSizeDelta = canvas->sizeDelta;
        SetHorizontalOffsets(*canvas, 40, -40);
        frame->anchorMin = {0.5f, 0};
        frame->anchorMax = {0.5f, 1};
        frame->sizeDelta = {paintCanvasSizeDelta.y * W / H + 90, 0};
    }
    // Read back after the frame has its final anchors, since changing those changes what its
    // position means. It has to come before KeepPageWindow, which uses it.
    initialPosition = FrameLocalPosition();

    // The canvas' hit-test quad was built from the rectangle it had then; a re-fit after that (a
    // banner arriving) would leave taps landing on the old shape.
    Tintwork::Tintwork* engine = paintEngine.Get();
    if (engine && engine->createCanvasMesh && engine->GetComponent<platform::MeshCollider>()) engine->CreateCanvasQuad();
    KeepPageWindow();
}

std::optional<platform::Rect> PinchZoom::PageWindow() const {
    platform::SceneObject* frame = objectToScale.Get();
    platform::SceneObject* parent = frame ? frame->Parent() : nullptr;
    const platform::UiLayer* layer = parent ? platform::UiLayer::Of(parent) : nullptr;
    platform::SceneObject* canvas = Owner()->ChildCount() > 0 ? Owner()->Child(0) : nullptr;
    // A layer implies that the frame and its parent exist, so frame can be dereferenced here.
    if (!layer || !frame->Rect() || !canvas || !canvas->Rect()) return std::nullopt;
    // The page's own rectangle (origin at its pivot) where the fitted layout puts it, in the
    // frame's parent's space: the zoom's scale and pan play no part.
    const platform::Rect own = UiLayout::LocalRect(canvas);
    const Vector3 at = initialPosition + canvas->transform.localPosition;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        // The bits of i choose the corner: 0 is left and low, 1 is right and low, 2 is left and
        // high, 3 is right and high. Corner 0 sets the starting minimum and maximum, so the zeros
        // above never enter the result.
        const Vector3 local{at.x + own.x + ((i & 1) ? own.width : 0), at.y + own.y + ((i & 2) ? own.height : 0), 0};
        const Vector2 screen = layer->WorldToScreen(parent->transform.TransformPoint(local));
        x0 = i ? std::min(x0, screen.x) : screen.x, x1 = i ? std::max(x1, screen.x) : screen.x;
        y0 = i ? std::min(y0, screen.y) : screen.y, y1 = i ? std::max(y1, screen.y) : screen.y;
    }
    return platform::Rect{x0, y0, x1 - x0, y1 - y0};
}

// The mask sits on the frame's parent, so zooming the frame does not move it. When PageWindow has
// no answer, the mask's rectangle is emptied too.
void PinchZoom::KeepPageWindow() {
    platform::SceneObject* frame = objectToScale.Get();
    auto* mask = frame && frame->Parent() ? frame->Parent()->GetComponent<platform::RectMask>() : nullptr;
    if (!mask) return;
    mask->screenRect = PageWindow();
}

// Puts the frame back at scale 1 and its fitted position. The fit comes last because it rewrites
// the frame's anchors and offsets and then records the resulting position as the new
// initialPosition.
void PinchZoom::ResetCanvasTransform() {
    SetFrameLocalPosition(initialPosition);
    if (platform::SceneObject* frame = objectToScale.Get()) frame->transform.localScale = Vector3(1);
    if (UiRect* r = FrameRect()) r->sizeDelta = {r->sizeDelta.x, offset};
    ShowResetButton(false);
    SetPaintCanvasRect();
}

// Plays the click only; the reset is done by ResetCanvasTransform, which Describe registers as a
// method of its own.
void PinchZoom::OnClickResetButton() { PlayClickIfSoundOn(); }

void PinchZoom::DrawIsIntended(bool intended) {
    if (Tintwork::Tintwork* engine = paintEngine.Get()) engine->drawIntended = intended;
}

void PinchZoom::AdManager_onBannerLoaded(bool loaded) {
    if (loaded) {
        // For offsetForAds of 100 the centre moves up by 50 and offset becomes -100: shortening
        // the frame by 100 from below raises its middle by half of that.
        initialPosition = {0, offsetForAds * 0.5f, 0};
        offset = -offsetForAds;
    } else {
        initialPosition = Vector3(0);
        offset = 0;
    }
    isBannerLoaded = true;
    // Re-fits the page too (the reset ends with SetPaintCanvasRect).
    ResetCanvasTransform();
}

void PinchZoom::ShowResetButton(bool show) {
    platform::SceneObject* button = resetCanvasButton.Get();
    // Pinch calls this on each frame of a gesture, so SetActive is left out when the state already
    // matches.
    if (button && button->ActiveSelf() != show) button->SetActive(show);
}

void PinchZoom::OnPointerDown(platform::PointerEventData& e) {
    oneFingerZoom = true;
    pointerDownPos = e.position;
    const Vector3 local = FrameLocalPosition();
    if (e.pointerId <= 0) {
        touchInside = true;
        const Vector2 press = ScreenToFrameParent(e.pressPosition);
        // The frame's position minus the press. Adding a later pointer position gives where the
        // frame must be for the grabbed point to stay under the finger: frame at 0, press at 100,
        // pointer at 130 gives 30.
        offsetVector = {local.x - press.x, local.y - press.y, local.z};
    } else if (e.pointerId == 1 && Input::TouchCount() >= 2) {
        // The second finger replaces the anchor of the first: from here on, offsets are measured
        // from the midpoint between both.
        const Vector2 mid =
            (ScreenToFrameParent(Input::GetTouch(0).position) + ScreenToFrameParent(Input::GetTouch(1).position)) * 0.5f;
        midX = mid.x;
        midY = mid.y;
        offsetVector = {local.x - midX, local.y - midY, local.z};
        // The frame's own position is where it shows on screen, expressed in the same space.
        preNorm = {local.x - midX, local.y - midY, 0};
        const float length = glm::length(preNorm);
        // The zero checks here and below keep a frame centred exactly under the fingers, or one
        // without width, from causing a division by zero.
        norm = length > 0 ? preNorm / length : Vector3(0);
        const float scaledWidth = FrameWidth() * (objectToScale ? objectToScale->transform.localScale.x : 1.0f);
        // The distance from midpoint to frame is kept as a share of the scaled width, so Pinch can
        // stretch it by multiplying with the new width.
        magnitudeFactor = scaledWidth > 0 ? length / scaledWidth : 0;
        // Opens the way for Pinch. Any pointer release clears it, so a new pinch needs the second
        // finger to be pressed again.
        inputUpdated = true;
    }
    DrawIsIntended(true);
}

void PinchZoom::OnBeginDrag(platform::PointerEventData& e) {
    if (e.pointerId == 0) DrawIsIntended(true);
}

void PinchZoom::OnDrag(platform::PointerEventData& e) {
    // Only with a second finger down that did not start a pinch on the frame.
    if (!oneFingerZoom || Input::TouchCount() != 2 || !objectToScale) return;
    SetClampForScale(objectToScale->transform.localScale.x);
    const Vector2 p = ScreenToFrameParent(e.position);
    ClampAndMove({p.x + offsetVector.x, p.y + offsetVector.y, 0});
}

void PinchZoom::OnPointerUp(platform::PointerEventData& e) {
    pointerUpPos = e.position;
    // A release this close to the press counts as a tap and is passed to the paint engine.
    if (glm::distance(pointerDownPos, pointerUpPos) <= kTapDistance) {
        if (Tintwork::Tintwork* engine = paintEngine.Get()) engine->DrawOnPointerUp();
    }
    if (e.pointerId <= 0) {
        touchInside = false;
        offsetVector = Vector3(0);
    }
    oneFingerZoom = false;
    inputUpdated = false;
    // Set by Pinch and cleared at the first lifted finger, so the second finger's release does not
    // snap again. The navigator is configured first so that the snap uses the current frame width.
    if (pinched_) {
        pinched_ = false;
        ConfigureNavigator();
        navigator_.SnapAtGestureEnd();
    }
}

void PinchZoom::ConfigureNavigator() {
    navigator_.minZoom = 1;
    // Keeps the upper limit from falling below minZoom when scaleMax is set under 1.
    navigator_.maxZoom = std::max(1.0f, scaleMax);
    navigator_.panMin = navigator_.panMax = Vector2(0);
    navigator_.panGrowth = FrameWidth() * 0.5f;
    // Only x is looked at: the fitted layout may sit off-centre vertically (the banner offset).
    navigator_.snap = {kSnapScale - 1, {-kSnapDistance, -INFINITY}, {kSnapDistance, INFINITY}, false};
    navigator_.wheelStep = wheelZoomStep;
    navigator_.leftDragPans = true;
    // The same distance as the tap test in OnPointerUp, so a tap and a drag part at one limit.
    navigator_.dragThreshold = kTapDistance;
}

Vector2 PinchZoom::ViewPosition() const { return Vector2(FrameLocalPosition()); }

float PinchZoom::ViewZoom() const { return objectToScale ? objectToScale->transform.localScale.x : 1.0f; }

void PinchZoom::SetView(Vector2 position, float zoom) {
    if (!objectToScale) return;
    Vector3& scale = objectToScale->transform.localScale;
    // Written before the position, with x and y kept equal and z left as it is.
    scale = {zoom, zoom, scale.z};
    SetClampForScale(zoom);
    SetFrameLocalPosition({position.x, position.y, 0});
}

// Accepts the mouse only when the UI object hit at that point is the frame or lies below it, so a
// button hit there instead keeps the click for itself.
bool PinchZoom::AcceptsMouseAt(Vector2 screen) const {
    const platform::UiRaycastResult over = platform::EventSystem::Raycast(screen);
    return over.IsValid() && IsWithin(over.object.Get(), objectToScale.Get());
}

void PinchZoom::OnUpdate() {
    // A resized window (or a turned phone): back to the fitted layout for the new shape, so the page
    // keeps its aspect and its hit-test quad matches what is drawn.
    if (platform::Screen::Size() != fittedScreen_) {
        // A running drag is measured against the old layout, so it is dropped before the frame is
        // moved back.
        navigator_.CancelMouseDrag();
        ResetCanvasTransform();
    }
    ConfigureNavigator();
    Pinch();
    // An open popup holds back mouse zooming and panning; Pinch above is not subject to this.
    if (objectToScale) navigator_.UpdateMouse(!GlobalVariables::isPopUpOpen);
}

void PinchZoom::Pinch() {
    if (Input::TouchCount() != 2 || !inputUpdated || !objectToScale) return;
    oneFingerZoom = false;
    t0 = Input::GetTouch(0);
    t1 = Input::GetTouch(1);
    // Comes before the touchInside check, so two fingers stop the drawing even if the frame is not
    // going to be scaled.
    DrawIsIntended(false);
    if (!touchInside) return;
    pinched_ = true;

    // Each finger's previous position is rebuilt from its movement, so the step depends on this
    // frame alone and not on the start of the pinch.
    t0PrevPos = t0.position - t0.deltaPosition;
    t1PrevPos = t1.position - t1.deltaPosition;
    prevTouchDeltaMag = glm::distance(t0PrevPos, t1PrevPos);
    touchDeltaMag = glm::distance(t0.position, t1.position);
    deltaMagnitudeDiff = prevTouchDeltaMag - touchDeltaMag;
    // Negative when the fingers part, so subtracting it enlarges: a distance growing from 200 to
    // 220 with zoomSpeed 0.01 gives -0.2, and scale 1 becomes 1.2.
    factor = deltaMagnitudeDiff * zoomSpeed;

    Vector3& scale = objectToScale->transform.localScale;
    const float scaleBefore = scale.x;
    scale.x -= factor;
    scale.y -= factor;
    // Both limits are applied before the position is worked out, since lengthX and the clamp in
    // ClampAndMove read the limited scale.
    if (scale.x < 1) scale = Vector3(1);
    if (scale.x > scaleMax) scale = {scaleMax, scaleMax, 1};

    SetClampForScale(scale.x);
    const Vector2 mid = (ScreenToFrameParent(t0.position) + ScreenToFrameParent(t1.position)) * 0.5f;
    midX = mid.x;
    midY = mid.y;
    lengthX = FrameWidth() * scale.x;
    // Keeps the point under the fingers in place. The norm term is the starting distance stretched
    // by the change of scale, and preNorm cancels the unstretched one inside offsetVector. With
    // the frame at 0, the midpoint at 100 and the scale going from 1 to 2: 100 - 100 - 200 + 100 =
    // -100, where the frame point at 100 shows at -100 + 2 * 100 = 100 again.
    preClampedPosition = Vector3(midX, midY, 0) + offsetVector + norm * magnitudeFactor * lengthX - preNorm;
    if (factor != 0) ClampAndMove({preClampedPosition.x, preClampedPosition.y, 0});
    ShowResetButton(true);
    // Not while the fingers move apart (but when they lift): a pinch about the page's centre starts
    // at x = 0 and scale 1 and would be snapped back every frame until one frame alone took it past 1.15.
    navigator_.SnapAfterStep(scaleBefore, scaleBefore - factor);
}

// Half of the width gained by scaling: a frame 800 wide at scale 1.5 gives 800 * 0.5 * 0.5 = 200,
// and scale 1 gives 0.
void PinchZoom::SetClampForScale(float scale) { clamper = FrameWidth() * 0.5f * (scale - 1); }

// Callers set the new scale first, because the navigator limits the position for the zoom that
// ViewZoom reads at this moment. The z of the wanted position passes through unclamped.
void PinchZoom::ClampAndMove(const Vector3& wanted) {
    ConfigureNavigator();
    const Vector2 p = navigator_.ClampPosition(Vector2(wanted), ViewZoom());
    SetFrameLocalPosition({p.x, p.y, wanted.z});
}

}  // namespace huebloom
