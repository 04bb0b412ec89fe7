/*
 * Runs the brush screen in a BrushApp, injects touches and mouse input frame by frame, and checks
 * the camera's size, the owner's position and the reset button. Pinch and TwoFingerPan play whole
 * gestures, from touch down to lift, and step the app after each move so that the recognizers see
 * a gradual motion. Most expectations are relative to control->maxZoom, which is read from the
 * running screen, so they do not depend on an exact fitted size. The last test builds its own app
 * because it needs the house banner.
 */
#include "brush/CamControllGesture.h"

#include <gtest/gtest.h>

#include "brush/BrushTestSupport.h"
#include "platform/render/camera.h"
#include "platform/services/ads.h"

namespace huebloom {
namespace {

using platform::Input;
using platform::Vector2;
using testing::BrushApp;
using testing::BrushOptions;

class CamControllGestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<BrushApp>();
        ASSERT_TRUE(b->app->Ok());
        b->Load();
        // Both pointers are looked up after Load and belong to the app, so they are good only as
        // long as b lives.
        control = b->CameraControl();
        camera = b->Camera();
        ASSERT_NE(control, nullptr);
        ASSERT_NE(camera, nullptr);
    }
    // Two fingers `from` apart about the screen centre, moving to `to` apart, `steps` frames.
    void Pinch(float from, float to, int steps = 8) {
        const Vector2 c{640, 360};
        Input::InjectTouchDown(0, c - Vector2(from / 2, 0));
        Input::InjectTouchDown(1, c + Vector2(from / 2, 0));
        b->app->Step();
        for (int i = 1; i <= steps; ++i) {
            // Pinch(100, 700) in 8 steps widens the gap by 75 a frame: 175 after the first, with
            // the fingers at x 552.5 and 727.5, and exactly 700 after the last.
            const float gap = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            Input::InjectTouchMove(0, c - Vector2(gap / 2, 0));
            Input::InjectTouchMove(1, c + Vector2(gap / 2, 0));
            b->app->Step();
        }
        Input::InjectTouchUp(0);
        Input::InjectTouchUp(1);
        // The frames after the lift let the gesture end, which is when FingerUpdate runs the snap
        // test.
        b->app->Step(2);
    }
    void TwoFingerPan(Vector2 by, int steps = 8) {
        const Vector2 a{600, 360}, d{680, 360};
        Input::InjectTouchDown(0, a);
        Input::InjectTouchDown(1, d);
        b->app->Step();
        for (int i = 1; i <= steps; ++i) {
            // Both fingers get the same offset from their start, so they stay 80 px apart and the
            // motion holds no pinch. A pan by (300, 200) moves them 37.5 and 25 px a frame.
            const Vector2 m = by * (static_cast<float>(i) / static_cast<float>(steps));
            Input::InjectTouchMove(0, a + m);
            Input::InjectTouchMove(1, d + m);
            b->app->Step();
        }
        Input::InjectTouchUp(0);
        Input::InjectTouchUp(1);
        b->app->Step(2);
    }
    bool ResetShown() const { return control->resetCanvasButton->ActiveSelf(); }

    std::unique_ptr<BrushApp> b;
    CamControllGesture* control = nullptr;
    platform::Camera* camera = nullptr;
};

TEST_F(CamControllGestureTest, ThePinchStopsExactlyAtMinZoomAndTheFittedSize) {
    EXPECT_FLOAT_EQ(control->maxZoom, camera->orthographicSize) << "maxZoom is the fitted size, read at 0.5 s";
    // Being below the default of 774 shows that the limit was really read from the camera.
    EXPECT_LT(control->maxZoom, 774.f);
    EXPECT_FALSE(ResetShown());
    // A sevenfold spread asks for far less than the minimum, as even 774 / 7 is about 111, so the
    // result must be the clamp at 350.
    Pinch(100, 700);
    EXPECT_FLOAT_EQ(camera->orthographicSize, control->minZoom);
    EXPECT_FLOAT_EQ(control->minZoom, 350.f);
    EXPECT_TRUE(ResetShown());
    TwoFingerPan({300, 200});  // away from the centre, so that zooming out does not snap
    Pinch(700, 60);
    EXPECT_FLOAT_EQ(camera->orthographicSize, control->maxZoom);
}

TEST_F(CamControllGestureTest, PanningIsClampedToThePageAndKeepsZeroDepth) {
    Pinch(100, 700);
    const struct {
        Vector2 drag;
        float x, y;
    } cases[] = {{{-2000, -1500}, 1024, 720}, {{2000, 1500}, -1024, -720}};
    for (const auto& c : cases) {
        // Four quarter drags of 500 px keep the fingers' x on the screen, from 600 to 100 for
        // instance, where one drag of 2000 would leave it.
        for (int i = 0; i < 4; ++i) TwoFingerPan(c.drag * 0.25f);
        const platform::Vector3 p = control->Owner()->transform.Position();
        EXPECT_FLOAT_EQ(p.x, c.x) << "drag " << c.drag.x;
        EXPECT_FLOAT_EQ(p.y, c.y) << "drag " << c.drag.y;
        EXPECT_FLOAT_EQ(p.z, 0.f);
    }
}

TEST_F(CamControllGestureTest, ZoomingBackOutNearTheCentreSnapsToTheFittedViewAndTheResetButtonRestoresIt) {
    Pinch(100, 300);
    TwoFingerPan({4, 0});  // a little off centre in x; y stays within (-10, 10)
    ASSERT_TRUE(ResetShown());
    // Closing by a factor of five after opening by three asks for more than the fitted size, so
    // the zoom runs into its outer limit.
    Pinch(300, 60);
    EXPECT_FLOAT_EQ(camera->orthographicSize, control->maxZoom);
    EXPECT_EQ(control->Owner()->transform.localPosition, control->camPos);
    EXPECT_FALSE(ResetShown()) << "the snap hides the reset button";

    Pinch(100, 400);
    // Far outside the 10 unit box round the centre, so the view comes home through the reset call
    // and not through a snap.
    TwoFingerPan({200, 150});
    ASSERT_TRUE(ResetShown());
    control->ResetDrawingCanvasTransfrom();
    EXPECT_FLOAT_EQ(camera->orthographicSize, control->maxZoom);
    EXPECT_EQ(control->Owner()->transform.localPosition, control->camPos);
    EXPECT_FALSE(ResetShown());
}

// From the fitted view, fingers 200 px apart spreading 5 px a frame (2.5 % of their distance): no
// single step reaches the snap margin, so a snap after every step would put each one back.
TEST_F(CamControllGestureTest, ASlowPinchFromTheFittedViewZoomsInAndATinyOneSnapsBackWhenItEnds) {
    Pinch(200, 400, 40);
    EXPECT_LT(camera->orthographicSize, control->maxZoom - CamControllGesture::kSnapRange);
    // With a fitted size of 700 the expected size is 700 * 200 / 390, about 359; with 650 it would
    // be 333, so minZoom takes over.
    EXPECT_NEAR(camera->orthographicSize, std::max(control->minZoom, control->maxZoom * 200 / 390), 0.05f * control->maxZoom)
        << "the pinch zoomed in by about the fingers' spread (less its 10 px start threshold)";
    EXPECT_TRUE(ResetShown());

    control->ResetDrawingCanvasTransfrom();
    // Less the 10 px threshold, 5 px of spread remain: 700 * 200 / 205 is about 683, only 17 below
    // the fitted size and inside the margin of 35.
    Pinch(200, 215, 3);  // within the snap margin: home again once the fingers are lifted
    EXPECT_FLOAT_EQ(camera->orthographicSize, control->maxZoom);
    EXPECT_EQ(control->Owner()->transform.localPosition, control->camPos);
    EXPECT_FALSE(ResetShown());
}

TEST_F(CamControllGestureTest, AResizeRefitsThePageAndHidesTheResetButton) {
    Pinch(200, 600);
    ASSERT_TRUE(ResetShown());
    b->app->ResizeWindow(1024, 768);
    // No half second is waited out here, so the new limit is expected from OnRefit and not from a
    // delayed ReadLimits.
    b->app->Step(3);
    EXPECT_FALSE(ResetShown()) << "the page is fitted again: nothing to reset";
    EXPECT_FLOAT_EQ(control->maxZoom, camera->orthographicSize) << "the fitted size is the new limit at once";
}

TEST_F(CamControllGestureTest, TheWheelZoomsAboutTheCursor) {
    // Off the screen centre on purpose: at (640, 360) a zoom that ignored the cursor would pass as
    // well.
    const Vector2 cursor{500, 300};
    const platform::Vector3 before = camera->ScreenToWorldPoint({cursor.x, cursor.y, 0});
    Input::InjectMouseMove(cursor);
    b->app->Step();
    for (int i = 0; i < 3; ++i) {
        Input::InjectScroll(1);
        b->app->Step();
    }
    b->app->Step(2);
    EXPECT_LT(camera->orthographicSize, control->maxZoom) << "zoomed in";
    const platform::Vector3 after = camera->ScreenToWorldPoint({cursor.x, cursor.y, 0});
    EXPECT_NEAR(after.x, before.x, 1.f);
    EXPECT_NEAR(after.y, before.y, 1.f);
}

// The mouse is the navigator's alone: the facility's stand-in touches of a right-button drag must not
// pan the camera a second time, and neither button paints.
TEST_F(CamControllGestureTest, RightAndMiddleButtonDragsPanThePictureWithThePointer) {
    for (platform::MouseButton button : {platform::MouseButton::Right, platform::MouseButton::Middle}) {
        SCOPED_TRACE(button == platform::MouseButton::Right ? "right" : "middle");
        // Puts the second button's round back to the fitted view, so that it does not inherit the
        // first one's pan.
        control->ResetDrawingCanvasTransfrom();
        const Vector2 start{640, 360};
        Input::InjectMouseMove(start);
        for (int i = 0; i < 4; ++i) {
            Input::InjectScroll(1);
            b->app->Step();
        }
        b->app->Step();
        const platform::Vector3 grabbed = camera->ScreenToWorldPoint({start.x, start.y, 0});
        Input::InjectMouseButton(button, true);
        b->app->Step();
        for (int i = 1; i <= 4; ++i) {
            Input::InjectMouseMove(start + Vector2(-30, 20) * static_cast<float>(i));
            b->app->Step();
        }
        Input::InjectMouseButton(button, false);
        b->app->Step(2);
        const platform::Vector3 now = camera->ScreenToWorldPoint({start.x - 120, start.y + 80, 0});
        EXPECT_NEAR(grabbed.x, now.x, 1.0f);
        EXPECT_NEAR(grabbed.y, now.y, 1.0f);
        EXPECT_TRUE(ResetShown());
        EXPECT_FALSE(b->Canvas()->CanUndo()) << "no line was drawn";
    }
}

TEST(CamControllGesture, ABannerRefitsTheCameraAboveItAndMaxZoomIsReadAgain) {
    BrushOptions o;
    o.ads = "house";
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    b.Load();
    // The layout lifts its controls and page area over the banner: the camera fit itself is
    // checked with a viewport that reaches down to the screen's edge.
    b.CameraControl()->SetViewportOffsets({0, 0, 0, 0});
    // The offsets are set first and then fitted, the same order RectToCanvasPosition uses.
    b.CameraControl()->Refit();
    // Longer than kGestureDelay, so the first limits are read before the lower edge is noted for
    // comparison.
    b.app->RunFor(0.6f);
    const float bottomBefore = b.Camera()->PixelRect().y;
    b.app->RunFor(0.6f);  // the banner is asked for at 1.5 s
    b.app->RunFor(0.6f);  // and the limits are read again 0.5 s after it loads
    ASSERT_TRUE(platform::Ads::HouseBannerVisible());
    EXPECT_GE(b.Camera()->PixelRect().y, static_cast<float>(platform::Ads::kHouseBannerHeightPixels));
    EXPECT_GT(b.Camera()->PixelRect().y, bottomBefore);
    EXPECT_FLOAT_EQ(b.CameraControl()->maxZoom, b.Camera()->orthographicSize);
    EXPECT_GE(b.ScreenOf(0, 0).y, static_cast<float>(platform::Ads::kHouseBannerHeightPixels) - 0.5f)
        << "the page sits above the banner";
}

}  // namespace
}  // namespace huebloom
