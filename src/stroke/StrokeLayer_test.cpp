#include "stroke/StrokeLayer.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "shell/ModeHooks.h"
#include "stroke/StrokeTestSupport.h"

namespace huebloom {
namespace {

using platform::FramePixels;
using testing::SplashApp;

size_t LiveDrips(const SplashApp& s) {
    size_t n = 0;
    for (platform::SceneObject* stroke : s.Strokes()) n += static_cast<size_t>(stroke->ChildCount());
    return n;
}

// The same seeded drawing, with and without the cached picture: three strokes, a clear, one more
// stroke, a smaller screen. Every frame is read back at the same moments of simulated time.
struct Drawing {
    std::vector<FramePixels> frames;
    size_t settled = 0;
    size_t liveDrips = 0;
    int rebuilds = 0;
};

Drawing Draw(LayerCaching caching) {
    Drawing run;
    SplashApp s({.caching = caching, .frameTime = 1.0f / 30.0f});
    auto frame = [&] {
        std::optional<FramePixels> f = s.Frame();
        EXPECT_TRUE(f.has_value());
        run.frames.push_back(f.value_or(FramePixels{}));
    };
    s.Wave({-6, 2}, {5, 0}, 90);
    s.Wave({-5, -2}, {6, 3}, 70, 1.2f);
    // The third stroke is still being drawn when the first picture is taken.
    s.Down({-4, 1});
    for (int i = 1; i <= 80; ++i) s.Move({-4 + 0.1f * static_cast<float>(i), 1 + 1.5f * std::sin(0.15f * static_cast<float>(i))});
    frame();
    s.Up();
    s.app->RunFor(8);
    frame();
    run.settled = s.Layer()->SettledDripCount();
    run.liveDrips = LiveDrips(s);

    EXPECT_TRUE(ModeHooks::Clear(PaintType::Splash));
    frame();
    s.Wave({-3, -1}, {4, 2}, 50);
    s.app->RunFor(8);
    frame();

    s.app->ResizeWindow(1000, 600);
    s.app->Step();
    EXPECT_EQ(platform::Screen::width(), 1000);
    frame();
    run.rebuilds = s.Layer()->RebuildCount();
    return run;
}

TEST(StrokeLayerTest, TheCachedPictureMatchesDrawingEverythingEveryFrame) {
    const Drawing cached = Draw(LayerCaching::On);
    const Drawing plain = Draw(LayerCaching::Off);
    ASSERT_EQ(cached.frames.size(), plain.frames.size());
    const char* moments[] = {"while drawing", "after the drips settled", "after clear", "a stroke after clear", "after a resize"};
    for (size_t i = 0; i < cached.frames.size(); ++i) {
        SCOPED_TRACE(moments[i]);
        const FramePixels& a = cached.frames[i];
        const FramePixels& b = plain.frames[i];
        ASSERT_EQ(a.width, b.width);
        ASSERT_GT(a.width, 0);
        const testing::FrameDifference d = testing::Compare(a, b, 24);
        // A settled drip is drawn at its target while the uncached one is still up to a quarter pixel
        // short of it: a few edge pixels may differ, never a stroke or a drip.
        EXPECT_LE(d.pixels, a.rgba.size() / 4 / 8000) << "largest difference " << d.largest;
    }
    // The cache was really used: drips left the scene for the picture, the picture was redrawn
    // after the clear and the resize.
    EXPECT_GT(cached.settled, 100u);
    EXPECT_LT(cached.liveDrips, plain.liveDrips / 10);
    EXPECT_EQ(plain.settled, 0u);
    EXPECT_GE(cached.rebuilds, 3);
}

// A frame drawn only where it changed is the frame drawn whole: a stroke that runs under the size
// slider, its drips sliding and settling into the cached picture behind it, a tap on a colour and
// a clear, read back after every step.
TEST(StrokeLayerTest, FramesDrawnOnlyWhereTheyChangeMatchFramesDrawnWhole) {
    const std::vector<size_t> differ = testing::FramesThatDifferFromWholeFrames([&](const std::function<void()>& record) {
        SplashApp s;
        s.Down({-5, 2});
        record();
        for (int i = 1; i <= 60; ++i) {
            const float t = static_cast<float>(i) / 60.0f;
            s.Move({-5 + 11 * t, 2 - 6.5f * t + 0.8f * std::sin(t * 12)});
            record();
        }
        s.Up();
        for (int i = 0; i < 90; ++i) s.app->Step(), record();
        EXPECT_GT(s.Layer()->SettledDripCount(), 10u);
        platform::Input::InjectTouchDown(0, {82, 83});
        s.app->Step(), record();
        platform::Input::InjectTouchUp(0);
        for (int i = 0; i < 10; ++i) s.app->Step(), record();
        EXPECT_TRUE(ModeHooks::Clear(PaintType::Splash));
        for (int i = 0; i < 3; ++i) s.app->Step(), record();
    });
    EXPECT_EQ(differ, std::vector<size_t>{});
}

TEST(StrokeLayerTest, ADripSettlesOnceTheRestOfItsSlideIsUnderAQuarterPixel) {
    static_assert(sizeof(SettledDrip) <= 64);
    ChildLine d;
    d.SetPoint({0, 0, 0}, {0, -1, 0});
    d.SetWidth(0.2f, 0.05f);
    d.SetMoveLerpSpeed(3);
    d.SetWidthLerpSpeed(3);
    const float ppu = 72;
    int steps = 0;
    while (!d.HasSettled(ppu) && steps < 10000) {
        d.Step(1.0f / 60.0f);
        ++steps;
    }
    // Settled once the rest of the slide is under a quarter pixel, and not before.
    EXPECT_LT(std::abs(d.targetPoint.y - d.secondPoint.y) * ppu, 0.25f);
    ChildLine before;
    before.SetPoint({0, 0, 0}, {0, -1, 0});
    before.SetWidth(0.2f, 0.05f);
    before.SetMoveLerpSpeed(3);
    for (int i = 0; i + 1 < steps; ++i) before.Step(1.0f / 60.0f);
    EXPECT_FALSE(before.HasSettled(ppu));
}

}  // namespace
}  // namespace huebloom
