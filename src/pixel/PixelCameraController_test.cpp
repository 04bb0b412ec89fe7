/*
 * Tests the painting screen's camera by running the app at chosen window sizes, feeding it
 * touches, wheel steps and mouse drags, and reading back the camera, the hint rectangles and the
 * reset button. Injected input takes effect when the app steps, so each gesture is a series of
 * injections with steps between them. Expected sizes come from the quad's height of 8: 4.425 on a
 * wide screen and 5.425 on others. Pan and zoom are checked by comparing the world point under the
 * cursor, or a cell's place on screen, before and after.
 */
#include "pixel/PixelCameraController.h"

#include <gtest/gtest.h>

#include <string>

#include "pixel/PixelTestSupport.h"
#include "platform/core/uirect.h"
#include "platform/services/ads.h"

namespace huebloom {
namespace {

using platform::Input;
using platform::Vector2;
using testing::PixelApp;
using testing::PixelOptions;

constexpr float kQuadScale = 8;  // the layout's painting frame

PixelOptions Sized(int w, int h) {
    PixelOptions o;
    o.width = w;
    o.height = h;
    return o;
}

// Two fingers about `centre`, `from` pixels apart, moving to `to` apart in `frames` steps.
void Pinch(PixelApp& p, Vector2 centre, float from, float to, int frames) {
    // The fingers first rest for one step, so the camera sees two touches before either of them
    // moves.
    Input::InjectTouchDown(0, centre - Vector2(from / 2, 0));
    Input::InjectTouchDown(1, centre + Vector2(from / 2, 0));
    p.app->Step();
    for (int i = 1; i <= frames; ++i) {
        // The distance changes evenly and the midpoint stays put: from 100 to 900 in 20 frames is
        // 40 px a frame, with 140 after the first and exactly 900 after the last.
        const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
        Input::InjectTouchMove(0, centre - Vector2(d / 2, 0));
        Input::InjectTouchMove(1, centre + Vector2(d / 2, 0));
        p.app->Step();
    }
    Input::InjectTouchUp(0);
    Input::InjectTouchUp(1);
    // The camera looks for a snap home on the first update without two touches, so the lifted
    // fingers need steps of their own.
    p.app->Step(2);
}

TEST(PixelCameraController, TheStartViewFollowsTheScreensAspect) {
    // The aspects are 1.5, 1.61 and 1.78. The middle one sits exactly on the threshold and must
    // still count as narrow.
    const struct {
        int w, h;
        bool narrow;
    } cases[] = {{1080, 720, true}, {1610, 1000, true}, {1280, 720, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        PixelApp p(Sized(c.w, c.h));
        p.Open();
        EXPECT_FLOAT_EQ(0.5f * kQuadScale + (c.narrow ? 1.425f : 0.425f), p.Camera()->orthographicSize);
        EXPECT_EQ(platform::Vector3(0, 0, -1), p.Camera()->Owner()->transform.localPosition);
        const platform::UiRect* frame = platform::FindObject("HintFrame")->Rect();
        const platform::UiRect* hint = platform::FindObject("HintImage")->Rect();
        EXPECT_EQ(c.narrow ? Vector2(250, 250) : Vector2(330, 330), frame->sizeDelta);
        // The layout puts the frame at x = -180, and a narrow screen shifts it 50 to the left.
        EXPECT_FLOAT_EQ(c.narrow ? -230.0f : -180.0f, frame->anchoredPosition.x);
        EXPECT_EQ(c.narrow ? Vector2(230, 230) : Vector2(270, 270), hint->sizeDelta);
    }
}

// A window resized between shapes (a phone turned, a desktop window dragged), zoomed in or not,
// shows the grid and the hint as a screen opened at the new size does.
TEST(PixelCameraController, AResizedScreenShowsTheViewAsOneOpenedAtItsNewSize) {
    struct View {
        float zoom;
        platform::Vector3 at;
        Vector2 frameSize, framePlace, hintSize;
    };
    // Copies the values out, so a view can still be compared after its app has been destroyed.
    const auto viewNow = [](PixelApp& p) {
        const platform::UiRect* frame = platform::FindObject("HintFrame")->Rect();
        return View{p.Camera()->orthographicSize, p.Camera()->Owner()->transform.localPosition, frame->sizeDelta,
                    frame->anchoredPosition, platform::FindObject("HintImage")->Rect()->sizeDelta};
    };
    // The cases alternate between wide to narrow (2.22 to 1.33, 1.78 to 1.33) and narrow to wide
    // (1.33 to 2.22, 1.33 to 2.33), so the hint's layout size has to be both left and regained.
    const struct {
        int fromW, fromH, toW, toH;
    } cases[] = {{2400, 1080, 2048, 1536}, {2048, 1536, 2400, 1080}, {1280, 720, 1024, 768}, {1024, 768, 2520, 1080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromW) + " x " + std::to_string(c.fromH) + " to " + std::to_string(c.toW) + " x " +
                     std::to_string(c.toH));
        View opened{};
        {
            // The reference app lives only in this block, so it is gone before the resized one
            // starts; the object lookups name no app.
            PixelApp p(Sized(c.toW, c.toH));
            p.Open();
            opened = viewNow(p);
        }
        PixelApp p(Sized(c.fromW, c.fromH));
        p.Open();
        // Moves the zoom off the start value, so that a resize which merely kept the current zoom
        // would fail.
        p.Camera()->orthographicSize *= 0.5f;
        p.app->ResizeWindow(c.toW, c.toH);
        p.app->Step(2);
        const View resized = viewNow(p);
        EXPECT_FLOAT_EQ(opened.zoom, resized.zoom);
        EXPECT_EQ(opened.at, resized.at);
        EXPECT_EQ(opened.frameSize, resized.frameSize);
        EXPECT_EQ(opened.framePlace, resized.framePlace);
        EXPECT_EQ(opened.hintSize, resized.hintSize);
    }
}

TEST(PixelCameraController, ABannerLowersAndWidensTheViewAndItsEndRestoresIt) {
    PixelOptions o;
    o.ads = "house";
    PixelApp p(o);
    p.Open();
    p.app->RunFor(1.2f);  // the banner is asked for at 1.5 s; its report arrives a frame later
    // The camera drops by the 0.5 offset and the size grows by the same 0.5, which keeps the
    // view's top edge where it was.
    EXPECT_FLOAT_EQ(-0.5f, p.Camera()->Owner()->transform.localPosition.y);
    EXPECT_FLOAT_EQ(0.5f * kQuadScale + 0.425f + 0.5f, p.Camera()->orthographicSize);
    // Removing the banner must reach the controller as a report of false, which sets the offset
    // back to 0 and resets the view.
    platform::Ads::DestroyBanner();
    p.app->Step(2);
    EXPECT_FLOAT_EQ(0, p.Camera()->Owner()->transform.localPosition.y);
    EXPECT_FLOAT_EQ(0.5f * kQuadScale + 0.425f, p.Camera()->orthographicSize);
}

TEST(PixelCameraController, PinchesStopAtTheZoomLimitsAndNearTheStartSnapHome) {
    PixelApp p;
    p.Open();
    platform::Camera* camera = p.Camera();
    const float start = camera->orthographicSize;
    platform::SceneObject* reset = platform::FindObject("Canvas")->FindChild("SafeArea/Button_Reset");
    ASSERT_NE(reset, nullptr);

    // At a zoom speed of 0.03, 40 px a frame take 1.2 off the size each time: 4.425, 3.225, then
    // 2.025, which the limit raises to 2.5. The remaining frames push against that limit.
    Pinch(p, {900, 500}, 100, 900, 20);  // fingers apart: zoom in, about a point right of centre
    EXPECT_FLOAT_EQ(2.5f, camera->orthographicSize);
    EXPECT_GT(camera->Owner()->transform.Position().x, 0.5f) << "the view moves towards the fingers";
    EXPECT_TRUE(reset->ActiveSelf());

    // Closing by 42.5 px a frame adds 1.275 each time, so the size meets the start value on the
    // second frame and is held there.
    Pinch(p, {640, 360}, 900, 50, 20);  // together: out again, no further than the start view
    EXPECT_FLOAT_EQ(start, camera->orthographicSize);
    EXPECT_EQ(platform::Vector3(0, 0, -1), camera->Owner()->transform.localPosition) << "snapped home";
    EXPECT_FALSE(reset->ActiveSelf());
}

TEST(PixelCameraController, OneFingerOrThreeNeverMoveTheView) {
    PixelApp p;
    p.Open();
    const platform::Vector3 home = p.Camera()->Owner()->transform.localPosition;
    const float size = p.Camera()->orthographicSize;
    Input::InjectTouchDown(0, {300, 300});
    p.app->Step();
    Input::InjectTouchMove(0, {600, 400});
    p.app->Step();
    // Both fingers land in the same step, so the count goes from one straight to three and no
    // frame has the two touches a pinch needs.
    Input::InjectTouchDown(1, {700, 400});
    Input::InjectTouchDown(2, {800, 400});
    p.app->Step();
    Input::InjectTouchMove(1, {900, 500});
    Input::InjectTouchMove(2, {1000, 300});
    p.app->Step();
    // Cancels all touches at once; lifting them one by one would pass through a frame with two.
    Input::InjectCancelAll();
    p.app->Step();
    EXPECT_EQ(home, p.Camera()->Owner()->transform.localPosition);
    EXPECT_FLOAT_EQ(size, p.Camera()->orthographicSize);
}

TEST(PixelCameraController, TheWheelZoomsAboutTheCursorAndARightDragPans) {
    PixelApp p;
    p.Open();
    platform::Camera* camera = p.Camera();
    const Vector2 cursor{800, 250};
    Input::InjectMouseMove(cursor);
    p.app->Step();
    const platform::Vector3 before = camera->ScreenToWorldPoint({cursor.x, cursor.y, 1});
    Input::InjectScroll(3);
    p.app->Step();
    // Three wheel steps divide the size by 1.1 three times: 4.425 / 1.331 = 3.325.
    EXPECT_NEAR(camera->orthographicSize, (0.5f * kQuadScale + 0.425f) / std::pow(1.1f, 3.0f), 1e-4f);
    const platform::Vector3 after = camera->ScreenToWorldPoint({cursor.x, cursor.y, 1});
    EXPECT_NEAR(before.x, after.x, 1e-3f);
    EXPECT_NEAR(before.y, after.y, 1e-3f);
    // Three steps out would already undo the zoom, so the rest of the 60 test that the size stops
    // at the start view.
    for (int i = 0; i < 60; ++i) Input::InjectScroll(-1), p.app->Step();
    EXPECT_FLOAT_EQ(0.5f * kQuadScale + 0.425f, camera->orthographicSize) << "the wheel keeps to the same limits";

    // Four steps in bring the size to about 3.02, well over the 0.3 snap margin from the start
    // size, so the drag is not undone by a snap home.
    Input::InjectScroll(4);
    p.app->Step();
    // Panning is right when the world point under the cursor at the press is still under it at the
    // release.
    const platform::Vector3 grabbed = camera->ScreenToWorldPoint({700, 400, 1});
    Input::InjectMouseMove({700, 400});
    Input::InjectMouseButton(platform::MouseButton::Right, true);
    p.app->Step();
    Input::InjectMouseMove({600, 350});
    p.app->Step();
    Input::InjectMouseButton(platform::MouseButton::Right, false);
    p.app->Step();
    const platform::Vector3 now = camera->ScreenToWorldPoint({600, 350, 1});
    EXPECT_NEAR(grabbed.x, now.x, 1e-3f) << "the picture follows the cursor";
    EXPECT_NEAR(grabbed.y, now.y, 1e-3f);
}

// A cell for a finger: 110 px at 2400 x 1080, scaled with the screen's shorter side elsewhere. The
// start view stays as it is; a double tap zooms in about the tap, the wheel reaches it too.
TEST(PixelCameraController, ADoubleTapOrTheWheelZoomsInUntilACellFitsAFinger) {
    const struct { int w, h, picture; } cases[] = {{2400, 1080, 21}, {1280, 720, 21}, {2048, 1536, 21}, {1280, 720, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", picture " + std::to_string(c.picture));
        PixelOptions o = Sized(c.w, c.h);
        o.picture = c.picture;
        PixelApp p(o);
        p.Open();
        // The target is 110 px for a shorter side of 1080, 73.3 for 720 and 156.4 for 1536.
        const float finger = PixelCameraController::kFingerCellPixels * static_cast<float>(std::min(c.w, c.h)) / 1080.0f;
        // The distance between the left edges or centres of two neighbouring cells is one cell's
        // width, whatever the pan.
        auto cellPixels = [&] { return p.CellOnScreen(1, 0).x - p.CellOnScreen(0, 0).x; };
        const float start = p.Camera()->orthographicSize;
        const float startCell = cellPixels();

        const Vector2 at = p.CellOnScreen(5, 6);
        // This is the first tap; the touch injected by hand below is the second, at the same
        // point, and the zoom comes when it is lifted.
        p.Tap(at);
        Input::InjectTouchDown(0, at);
        p.app->Step();
        Input::InjectTouchUp(0);
        p.app->Step(2);
        const Vector2 now = p.CellOnScreen(5, 6);
        if (startCell >= finger) {
            EXPECT_FLOAT_EQ(start, p.Camera()->orthographicSize) << "cells already fit a finger: the view stays";
            continue;
        }
        EXPECT_NEAR(finger, cellPixels(), 0.5f);
        EXPECT_NEAR(at.x, now.x, 1.0f) << "the zoom is about the tap";
        EXPECT_NEAR(at.y, now.y, 1.0f);

        // Back to the start view, or the wheel would begin where the double tap had already
        // arrived.
        p.CameraController()->ResetDrawingCanvasTransform();
        Input::InjectMouseMove({static_cast<float>(c.w) * 0.5f, static_cast<float>(c.h) * 0.5f});
        // Forty steps would shrink the size about 45 times, far past the limit, so the view ends
        // exactly on it.
        for (int i = 0; i < 40; ++i) Input::InjectScroll(1), p.app->Step();
        // Only a lower bound, because where minZoom is the smaller of the two sizes the wheel goes
        // closer than a finger needs.
        EXPECT_GE(cellPixels(), finger - 0.5f) << "the wheel gets as close";
        EXPECT_FLOAT_EQ(std::min(p.CameraController()->minZoom, p.CameraController()->FingerCellSize()),
                        p.Camera()->orthographicSize);
    }
}

TEST(PixelCameraController, AMiddleButtonDragPansAsTheRightOneDoes) {
    PixelApp p;
    p.Open();
    platform::Camera* camera = p.Camera();
    Input::InjectMouseMove({700, 400});
    Input::InjectScroll(4);
    p.app->Step();
    // Read after the wheel step and before the press, so the zoom about the cursor is not counted
    // as part of the drag.
    const platform::Vector3 grabbed = camera->ScreenToWorldPoint({700, 400, 1});
    Input::InjectMouseButton(platform::MouseButton::Middle, true);
    p.app->Step();
    Input::InjectMouseMove({620, 330});
    p.app->Step();
    Input::InjectMouseButton(platform::MouseButton::Middle, false);
    p.app->Step();
    const platform::Vector3 now = camera->ScreenToWorldPoint({620, 330, 1});
    EXPECT_NEAR(grabbed.x, now.x, 1e-3f);
    EXPECT_NEAR(grabbed.y, now.y, 1e-3f);
    // The button is still up after the release, so the drag did not end in a snap home.
    EXPECT_TRUE(p.CameraController()->resetCanvasButton->ActiveSelf());
}

}  // namespace
}  // namespace huebloom
