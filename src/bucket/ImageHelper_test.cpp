/*
 * Checks how pictures are blended, stretched and read back from a render target, by comparing
 * single texels with expected colours. The tests build their inputs in memory, either as one flat
 * colour or texel by texel, and pass them to the static helpers. The resize and read-back tests
 * also check which render target is active afterwards, since that is state shared beyond the call.
 */
#include "bucket/ImageHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/testing/headless_app.h"

namespace huebloom {
namespace {

using platform::Color32;
using platform::Texture2D;

std::string Text(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

// One flat colour means that a single texel can stand for the whole picture, even after a stretch.
std::shared_ptr<Texture2D> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->Fill(c);
    t->Apply();
    return t;
}

// The render-target paths need the headless renderer.
class ImageHelperTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test draws without a working app.
    void SetUp() override { ASSERT_TRUE(app.Ok()); }
    platform::testing::HeadlessApp app;
};

TEST_F(ImageHelperTest, AlphaBlendLaysTheTopOverTheBottomByItsAlpha) {
    struct Case {
        const char* name;
        Color32 bottom, top, expected;
    };
    // For "half over half", both alphas are 128/255 = 0.502, so the bottom weighs 0.502 * 0.498 =
    // 0.25 and the result's alpha is 0.752, or 192 in bytes. Red is 255 * 0.25 / 0.752 = 85 and
    // blue 255 * 0.502 / 0.752 = 170.
    const std::vector<Case> cases = {
        {"transparent top", {200, 10, 10, 255}, {0, 0, 255, 0}, {200, 10, 10, 255}},
        {"opaque top", {200, 10, 10, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"half top over white", {255, 255, 255, 255}, {0, 0, 255, 128}, {127, 127, 255, 255}},
        {"half top over nothing", {0, 0, 0, 0}, {0, 0, 255, 128}, {0, 0, 255, 128}},
        {"half over half", {255, 0, 0, 128}, {0, 0, 255, 128}, {85, 0, 170, 192}},
        {"both transparent", {90, 90, 90, 0}, {10, 10, 10, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Inputs already at the composed size are copied rather than drawn, so these cases
        // exercise the blend arithmetic alone.
        auto out = ImageHelper::AlphaBlend(*Solid(1024, 724, c.bottom), *Solid(1024, 724, c.top));
        ASSERT_TRUE(out) << c.name;
        const Color32 got = out->GetPixel32(500, 300);
        // One step of slack per channel absorbs float rounding.
        auto near = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= 1; };
        EXPECT_TRUE(near(c.expected.r, got.r) && near(c.expected.g, got.g) && near(c.expected.b, got.b) &&
                    near(c.expected.a, got.a))
            << c.name << ": expected " << Text(c.expected) << ", got " << Text(got);
    }
}

TEST_F(ImageHelperTest, AlphaBlendComposesAt1024By724WhateverTheInputSizes) {
    auto out = ImageHelper::AlphaBlend(*Solid(300, 200, {255, 255, 255, 255}), *Solid(2048, 1448, {0, 0, 0, 0}));
    ASSERT_TRUE(out);
    EXPECT_EQ(1024, out->width());
    EXPECT_EQ(724, out->height());
    EXPECT_EQ((Color32{255, 255, 255, 255}), out->GetPixel32(1023, 723));
}

TEST_F(ImageHelperTest, ResizeStretchesWithTheTexturesFilterAndKeepsTheActiveTarget) {
    auto source = std::make_shared<Texture2D>(2, 1);
    source->SetPixel32(0, 0, {255, 0, 0, 255});
    source->SetPixel32(1, 0, {0, 0, 255, 255});
    // Point sampling keeps a hard edge: two texels over eight columns give red in 0 to 3 and blue
    // in 4 to 7, with no mixed colours between.
    source->filterMode = platform::FilterMode::Point;
    source->Apply();
    platform::RenderTarget mine(8, 8);
    mine.MakeActive();
    auto out = ImageHelper::Resize(*source, 8, 4);
    ASSERT_TRUE(out);
    EXPECT_EQ(8, out->width());
    EXPECT_EQ(4, out->height());
    EXPECT_TRUE(out->HasMipChain());
    EXPECT_EQ((Color32{255, 0, 0, 255}), out->GetPixel32(0, 0));
    EXPECT_EQ((Color32{255, 0, 0, 255}), out->GetPixel32(3, 3));
    EXPECT_EQ((Color32{0, 0, 255, 255}), out->GetPixel32(4, 0));
    EXPECT_EQ(&mine, platform::RenderTarget::Active()) << "the caller's target is active again";

    platform::LogCapture log;
    // A zero width is refused before any target is created, with exactly one error logged.
    EXPECT_FALSE(ImageHelper::Resize(*source, 0, 4));
    EXPECT_EQ(1u, log.Count(platform::LogLevel::Error));
}

TEST_F(ImageHelperTest, ToTexture2DReadsTheTargetAsAnOpaquePicture) {
    platform::RenderTarget target(16, 8);
    ASSERT_TRUE(target.Clear({1, 0, 0, 0.5f}));
    auto out = ImageHelper::ToTexture2D(target);
    ASSERT_TRUE(out);
    EXPECT_EQ(16, out->width());
    EXPECT_EQ((Color32{255, 0, 0, 255}), out->GetPixel32(3, 3));
    EXPECT_EQ(&target, platform::RenderTarget::Active());
    // The call left the local target active, so the screen takes over before that target is
    // destroyed.
    platform::RenderTarget::ActivateScreen();
}

}  // namespace
}  // namespace huebloom
