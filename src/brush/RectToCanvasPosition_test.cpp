/*
 * Loads the brush screen at three window sizes and checks the path from the CanvasArea rectangle
 * to the camera: the offsets stored in the size handler, the pixel rectangle the camera draws to,
 * and the place of the page inside it.
 */
#include "brush/RectToCanvasPosition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brush/BrushTestSupport.h"
#include "platform/render/camera.h"
#include "platform/ui/uilayout.h"

namespace huebloom {
namespace {

using testing::BrushApp;
using testing::BrushOptions;

TEST(RectToCanvasPosition, TheCameraViewportIsTheRectangleInWholePixels) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        BrushOptions o;
        o.width = w;
        o.height = h;
        BrushApp b(o);
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        platform::SceneObject* area = platform::FindObject("CanvasArea");
        ASSERT_NE(area, nullptr);
        const auto corners = platform::UiLayout::WorldCorners(area);
        const platform::ViewportOffsets offsets = b.CameraControl()->sizeHandler.offsets;
        EXPECT_EQ(offsets.left, static_cast<int>(std::trunc(corners[0].x))) << w << "x" << h;
        EXPECT_EQ(offsets.bottom, static_cast<int>(std::trunc(corners[0].y))) << w << "x" << h;
        // Right and top count inwards from the far edges, and the corner is truncated before
        // subtracting: at width 1280 a corner at x 1270.7 gives 1280 - 1270 = 10.
        EXPECT_EQ(offsets.right, w - static_cast<int>(std::trunc(corners[2].x))) << w << "x" << h;
        EXPECT_EQ(offsets.top, h - static_cast<int>(std::trunc(corners[2].y))) << w << "x" << h;
        EXPECT_FALSE(b.app->Log().Contains("corners:")) << w << "x" << h << ": a fitting is no news to the log";
        // The page fits inside the viewport, touching it on one axis.
        const platform::Rect view = b.Camera()->PixelRect();
        EXPECT_NEAR(view.x, static_cast<float>(offsets.left), 1.f);
        EXPECT_NEAR(view.y, static_cast<float>(offsets.bottom), 1.f);
        const platform::Vector2 low = b.ScreenOf(0, 0),
                                high = b.ScreenOf(platform::BrushPageCanvas::kWidth, platform::BrushPageCanvas::kHeight);
        EXPECT_GE(low.x, view.x - 0.5f);
        EXPECT_GE(low.y, view.y - 0.5f);
        EXPECT_LE(high.x, view.x + view.width + 0.5f);
        EXPECT_LE(high.y, view.y + view.height + 0.5f);
        // The larger ratio belongs to the axis on which the page fills the viewport; the other
        // axis may have more room to spare.
        const float fill = std::max((high.x - low.x) / view.width, (high.y - low.y) / view.height);
        // 1 / 1.02 is about 0.98, so the page leaves roughly two percent of that axis free.
        EXPECT_NEAR(fill, 1.f / 1.02f, 0.01f) << w << "x" << h;
    }
}

}  // namespace
}  // namespace huebloom
