#include "platform/render/rendertarget.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/gpu.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

const Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

class RenderTargetTest : public ::testing::Test {
protected:
    // 2 x 2 texels: bottom row red and green, top row blue and blue.
    void SetUp() override {
        source.filterMode = FilterMode::Point;
        source.SetPixel32(0, 0, kRed);
        source.SetPixel32(1, 0, kGreen);
        source.SetPixel32(0, 1, kBlue);
        source.SetPixel32(1, 1, kBlue);
        source.Apply();
    }
    testing::HeadlessApp app;
    Texture2D source{2, 2};
};

TEST_F(RenderTargetTest, ReadBackKeepsRowsFromTheBottom) {
    ASSERT_TRUE(app.Ok());
    RenderTarget rt(8, 6);
    ASSERT_TRUE(rt.DrawTexture(source));
    Texture2D out(8, 6);
    ASSERT_TRUE(rt.ReadPixels(out));
    struct Case {
        int x, y;
        Color32 expected;
    };
    // Stretched with point sampling: each texel covers 4 x 3 pixels.
    const Case cases[] = {{0, 0, kRed}, {3, 2, kRed}, {4, 0, kGreen}, {7, 2, kGreen}, {0, 3, kBlue}, {7, 5, kBlue}};
    for (const Case& c : cases) {
        Color32 got = out.GetPixel32(c.x, c.y);
        EXPECT_EQ(got, c.expected) << "pixel " << c.x << "," << c.y << " got " << int(got.r) << "," << int(got.g) << ","
                                   << int(got.b);
    }
}

TEST_F(RenderTargetTest, ReadsAPartIntoAPlace) {
    RenderTarget rt(4, 4);
    ASSERT_TRUE(rt.DrawTexture(source));
    Texture2D out(3, 3);
    out.Fill({0, 0, 0, 0});
    // The target's top-right quarter (blue) goes to the texture's bottom-left, clipped to it.
    ASSERT_TRUE(rt.ReadPixels(out, PixelRect{2, 2, 2, 2}, 1, 0));
    EXPECT_EQ(out.GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(out.GetPixel32(1, 0), kBlue);
    EXPECT_EQ(out.GetPixel32(2, 1), kBlue);
    EXPECT_EQ(out.GetPixel32(1, 2), (Color32{0, 0, 0, 0}));
}

TEST_F(RenderTargetTest, OddSizesAndPartialUploadsRoundTripExactly) {
    // Widths whose rows are not a multiple of SDL's pitch alignment, changed in part after the
    // first upload: every texel must come back where it was written.
    for (int width : {37, 61, 1}) {
        Texture2D t(width, 23);
        t.filterMode = FilterMode::Point;
        auto pattern = [](int x, int y, int pass) {
            return Color32{static_cast<uint8_t>(x * 7 + pass), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y), 255};
        };
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < width; ++x) t.SetPixel32(x, y, pattern(x, y, 0));
        t.Apply();
        for (int y = 5; y < 9; ++y)
            for (int x = width / 3; x < width / 2 + 1; ++x) t.SetPixel32(x, y, pattern(x, y, 1));
        t.Apply();
        RenderTarget rt(width, 23);
        ASSERT_TRUE(rt.DrawTexture(t));
        Texture2D out(width, 23);
        ASSERT_TRUE(rt.ReadPixels(out));
        int wrong = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < width; ++x)
                if (out.GetPixel32(x, y) != t.GetPixel32(x, y)) ++wrong;
        EXPECT_EQ(wrong, 0) << "width " << width;
    }
}

TEST_F(RenderTargetTest, ClearAndBadRectangles) {
    LogCapture log;
    RenderTarget rt(3, 3);
    ASSERT_TRUE(rt.Clear({0, 1, 0, 1}));
    Texture2D out(3, 3);
    ASSERT_TRUE(rt.ReadPixels(out));
    EXPECT_EQ(out.GetPixel32(1, 1), kGreen);
    EXPECT_FALSE(rt.ReadPixels(out, PixelRect{2, 2, 2, 2}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// A cached layer: a target the size of the screen drawn onto it 1:1 through a frame's draw list.
TEST_F(RenderTargetTest, ItsPictureIsDrawnInAFrame) {
    ASSERT_TRUE(app.Ok());
    RenderTarget rt(1280, 720);
    ASSERT_TRUE(rt.Clear({0, 0, 1, 1}));
    const Color32 white{255, 255, 255, 255};
    const DrawVertex corner[4] = {
        {{0, 0}, kRed, {0, 0}}, {{0, 100}, kRed, {0, 1}}, {{100, 100}, kRed, {1, 1}}, {{100, 0}, kRed, {1, 0}}};
    DrawList red;
    red.AddQuad(nullptr, BlendMode::Opaque, corner);
    ASSERT_TRUE(rt.Draw(red));  // SDL's first rows: the top left of the target's texture
    const Texture2D* picture = rt.AsTexture();
    ASSERT_NE(picture, nullptr);
    DrawList frame;
    const DrawVertex screen[4] = {
        {{0, 0}, white, {0, 1}}, {{0, 720}, white, {0, 0}}, {{1280, 720}, white, {1, 0}}, {{1280, 0}, white, {1, 1}}};
    frame.AddQuad(picture, BlendMode::Opaque, screen);
    sdl::DrawFrame(frame, {});
    Texture2D out(1280, 720);
    ASSERT_TRUE(sdl::ReadTargetPixels(nullptr, {0, 0, 1280, 720}, out, 0, 0));
    EXPECT_EQ(out.GetPixel32(640, 360), kBlue);
    EXPECT_EQ(out.GetPixel32(1279, 0), kBlue);
    EXPECT_EQ(out.GetPixel32(50, 670), kRed) << "the quad drawn at the target's first rows shows at the top";
    EXPECT_EQ(out.GetPixel32(50, 610), kBlue);
}

TEST(RenderTargetWithoutAppTest, RefusesWithAnError) {
    LogCapture log;
    RenderTarget rt(4, 4);
    Texture2D out(4, 4);
    EXPECT_FALSE(rt.Clear(Color::White()));
    EXPECT_FALSE(rt.ReadPixels(out));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace platform
