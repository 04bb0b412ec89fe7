/*
 * Checks the navigator's zoom, pan, bounds and snap rules against a fake target whose screen
 * geometry is easy to compute by hand. FakeView keeps the view that SetView stores and answers the
 * navigator's questions from it, while PictureAt lets a test ask which point of the picture is
 * shown at a screen point. The tests call the navigator's methods directly and do not go through
 * UpdateMouse.
 */
#include "platform/input/viewnavigator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

using Kind = ViewNavigator::Kind;

// A 1280 x 720 screen looking at a picture: a camera (position = the world point at the screen's
// centre, zoom = half the view's height in world units) or a frame (its parent's space is the
// screen's, position = where the frame's centre sits, zoom = its scale).
struct FakeView : ViewNavigator::Target {
    explicit FakeView(Kind k) : kind(k) {}
    Kind kind;
    Vector2 position{0, 0};
    float zoom = 1;
    int snaps = 0;

    Vector2 ViewPosition() const override { return position; }
    float ViewZoom() const override { return zoom; }
    void SetView(Vector2 p, float z) override { position = p, zoom = z; }
    Vector2 ScreenToViewSpace(Vector2 s) const override {
        if (kind == Kind::Frame) return s - Vector2(640, 360);
        // The 720 pixels of height span 2 * zoom world units, so at zoom 8 one pixel is 16/720,
        // about 0.022 units.
        return position + (s - Vector2(640, 360)) * (2 * zoom / 720);
    }
    bool AcceptsMouseAt(Vector2) const override { return true; }
    // Puts back the position only and leaves the zoom alone; the counter tells a test whether a
    // snap really happened.
    void SnapViewHome() override {
        ++snaps;
        position = {0, 0};
    }
    // The picture's own point shown at a screen point.
    Vector2 PictureAt(Vector2 s) const {
        // A frame's picture point is its offset from the frame's position with the scale divided
        // out. A camera's world space is the picture itself.
        return kind == Kind::Frame ? (ScreenToViewSpace(s) - position) / zoom : ScreenToViewSpace(s);
    }
};

struct ViewSetup {
    Kind kind;
    float minZoom, maxZoom, home;
};
// `home` is the zoomed-out end, which is the largest zoom for the camera and the smallest for the
// frame.
constexpr ViewSetup kSetups[] = {{Kind::Camera, 2.5f, 8, 8}, {Kind::Frame, 1, 4, 1}};

TEST(ViewNavigator, ZoomingAboutAPointKeepsThePictureUnderItWithinTheZoomLimits) {
    for (const ViewSetup& s : kSetups) {
        SCOPED_TRACE(s.kind == Kind::Camera ? "camera" : "frame");
        FakeView view(s.kind);
        view.zoom = s.home;
        ViewNavigator nav(view, s.kind);
        nav.minZoom = s.minZoom, nav.maxZoom = s.maxZoom;
        // The factors keep both kinds inside their limits: the camera goes 8, 5.33, 4.44, 4.94,
        // 3.80 and the frame 1, 1.5, 1.8, 1.62, 2.11. The pan bounds are left infinite, so no
        // clamp disturbs the fixed point.
        const struct {
            Vector2 point;
            float factor;  // how much closer
        } steps[] = {{{900, 500}, 1.5f}, {{100, 650}, 1.2f}, {{640, 360}, 0.9f}, {{1200, 40}, 1.3f}};
        for (const auto& step : steps) {
            const Vector2 picture = view.PictureAt(step.point);
            const float wanted = nav.Closer(view.zoom, step.factor);
            nav.ZoomAbout(step.point, wanted);
            EXPECT_FLOAT_EQ(nav.ClampZoom(wanted), view.zoom);
            const Vector2 now = view.PictureAt(step.point);
            EXPECT_NEAR(picture.x, now.x, 1e-3f) << step.point.x;
            EXPECT_NEAR(picture.y, now.y, 1e-3f) << step.point.y;
        }
        nav.ZoomAbout({300, 300}, nav.Closer(view.zoom, 100));
        EXPECT_FLOAT_EQ(s.kind == Kind::Camera ? s.minZoom : s.maxZoom, view.zoom) << "no closer than the limit";
        nav.ZoomAbout({300, 300}, nav.Closer(view.zoom, 0.001f));
        EXPECT_FLOAT_EQ(s.home, view.zoom) << "no farther than the limit";

        // A pan with the zoom unchanged: the picture point under the press follows the pointer.
        nav.ZoomAbout({640, 360}, nav.Closer(view.zoom, 2));
        const Vector2 grabbed = view.PictureAt({500, 400});
        nav.Pan({500, 400}, {560, 370});
        const Vector2 followed = view.PictureAt({560, 370});
        EXPECT_NEAR(grabbed.x, followed.x, 1e-3f);
        EXPECT_NEAR(grabbed.y, followed.y, 1e-3f);
    }
}

TEST(ViewNavigator, ThePositionStaysInItsBoundsWhichAFrameWidensWithItsZoom) {
    FakeView camera(Kind::Camera);
    camera.zoom = 4;
    ViewNavigator c(camera, Kind::Camera);
    c.minZoom = 2, c.maxZoom = 4;
    c.panMin = {-1024, -720}, c.panMax = {1024, 720};
    // At zoom 4 a pixel is 8/720 units, so the drag asks for about 1111 units on each axis, beyond
    // both bounds.
    c.Pan({0, 0}, {-100000, -100000});
    EXPECT_EQ(Vector2(1024, 720), camera.position) << "the content follows the pointer: the camera goes the other way";

    FakeView frame(Kind::Frame);
    ViewNavigator f(frame, Kind::Frame);
    f.minZoom = 1, f.maxZoom = 4;
    f.panMin = f.panMax = Vector2(0);
    f.panGrowth = 450;  // half of a 900 wide frame
    f.Pan({640, 360}, {5000, -5000});
    EXPECT_EQ(Vector2(0), frame.position) << "unzoomed, a frame cannot move";
    // Two units past minZoom widen the empty box by 2 * 450 = 900 on each side. The drag that
    // follows asks for 4360 and -5360, so both axes stop at the bound.
    f.ZoomAbout({640, 360}, 3);
    f.Pan({640, 360}, {5000, -5000});
    EXPECT_EQ(Vector2(900, -900), frame.position) << "both axes use the bound of the width";
    EXPECT_FLOAT_EQ(900, f.PanGrowthAt(3));
}

TEST(ViewNavigator, TheSnapTestLooksAtTheZoomMarginAndTheBoxAndRunsOnlyWhenNotZoomingIn) {
    // The rows sit on the edges of the rule: the zoom margin is inclusive (1.15 passes) and the
    // box is strict (10 and -10 fail). The camera's margin starts at 700 - 35 = 665, so 664 is
    // just too close.
    const struct {
        Kind kind;
        ViewNavigator::SnapRule rule;
        Vector2 position;
        float zoom;
        bool near;
    } cases[] = {
        // A frame looking at x only, within 0.15 of scale 1.
        {Kind::Frame, {0.15f, {-10, -INFINITY}, {10, INFINITY}, false}, {9, 400}, 1.15f, true},
        {Kind::Frame, {0.15f, {-10, -INFINITY}, {10, INFINITY}, false}, {-10, 0}, 1.1f, false},
        {Kind::Frame, {0.15f, {-10, -INFINITY}, {10, INFINITY}, false}, {0, 0}, 1.2f, false},
        // A camera near either axis, within 35 of its widest view.
        {Kind::Camera, {35, {-10, -10}, {10, 10}, true}, {500, 9}, 700, true},
        {Kind::Camera, {35, {-10, -10}, {10, 10}, true}, {500, 10}, 700, false},
        {Kind::Camera, {35, {-10, -10}, {10, 10}, true}, {0, 0}, 664, false},
    };
    for (const auto& c : cases) {
        FakeView view(c.kind);
        ViewNavigator nav(view, c.kind);
        nav.minZoom = c.kind == Kind::Frame ? 1 : 350;
        nav.maxZoom = c.kind == Kind::Frame ? 4 : 700;
        nav.snap = c.rule;
        view.position = c.position, view.zoom = c.zoom;
        EXPECT_EQ(c.near, nav.NearHome()) << c.position.x << ", " << c.position.y << " at " << c.zoom;
        // The view itself stays at c.zoom. SnapAfterStep takes only the direction from its
        // arguments and tests the view as it stands, so swapping them turns the same step into a
        // step out.
        const float closer = nav.Closer(c.zoom, 1.05f);
        EXPECT_FALSE(nav.SnapAfterStep(c.zoom, closer)) << "a step in never snaps";
        EXPECT_EQ(c.near, nav.SnapAfterStep(closer, c.zoom)) << "a step out looks";
        EXPECT_EQ(c.near ? 1 : 0, view.snaps);
    }
}

}  // namespace
}  // namespace platform
