#include "brush/BrushPanGesture.h"

#include <gtest/gtest.h>

#include "brush/BrushTestSupport.h"
#include "platform/core/scene.h"
#include "platform/ui/uilayout.h"

namespace huebloom {
namespace {

using platform::Input;
using platform::Vector2;
using testing::BrushApp;
using testing::BrushOptions;

TEST(BrushPanGesture, OneFingerPaintsUnlessAPopupIsOpenOrThePaletteScrolls) {
    const struct {
        const char* what;
        bool popup, scrolling, paints;
    } cases[] = {{"free", false, false, true}, {"popup open", true, false, false}, {"palette scrolling", false, true, false}};
    for (const auto& c : cases) {
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        GlobalVariables::isPopUpOpen = c.popup;
        GlobalVariables::isScrolling = c.scrolling;
        b.Stroke(BrushApp::Straight({400, 700}, {1600, 700}));
        GlobalVariables::isPopUpOpen = GlobalVariables::isScrolling = false;
        EXPECT_EQ(b.Painted(1000, 700), c.paints) << c.what;
        EXPECT_EQ(b.Canvas()->CanUndo(), c.paints) << c.what << ": a line is an undoable step";
    }
}

// The leftmost painted pixel of row y between x0 and x1, or -1.
int FirstPaintedX(const BrushApp& b, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        if (b.Painted(x, y)) return x;
    return -1;
}

TEST(BrushPanGesture, ALineStartsWhereTheFingerWentDownHoweverFastTheDrag) {
    // A finger down at canvas x = 800 moving right, one step a frame: the recogniser begins a
    // frame later, past its threshold, and the line must still reach back to 800. Its first dab is
    // centred on the touch-down, so paint starts between 800 and one brush radius before it (less
    // where the brush tapers in).
    for (float seconds : {0.1f, 0.2f, 0.4f, 1.0f, 2.0f}) {
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        const int frames = static_cast<int>(seconds * 60);
        b.Stroke(BrushApp::Straight({800, 700}, {1500, 700}, frames));
        const float radius = b.Tool()->Radius();
        const int first = FirstPaintedX(b, 700, 500, 1500);
        EXPECT_TRUE(first >= 0 && first <= 800 && static_cast<float>(first) >= 800 - radius - 2)
            << "a drag of " << seconds << " s starts painting at x = " << first << " with a radius of " << radius;
    }
}

TEST(BrushPanGesture, ATapLeavesADotOfTheBrushSizeAndEveryStrokeAfterABrushPickPaints) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    b.Load();
    b.Stroke({{1200, 1000}});
    const int radius = static_cast<int>(b.Tool()->Radius());
    for (platform::Vector2Int d :
         {platform::Vector2Int{0, 0}, {radius - 2, 0}, {0, 2 - radius}, {2 - radius, 0}, {0, radius - 2}})
        EXPECT_TRUE(b.Painted(1200 + d.x, 1000 + d.y))
            << "a tap leaves a dot of radius " << radius << "; not at " << d.x << "," << d.y;
    for (platform::Vector2Int d : {platform::Vector2Int{2 * radius, 0}, {0, -2 * radius}})
        EXPECT_FALSE(b.Painted(1200 + d.x, 1000 + d.y)) << "the dot is no larger than the brush";
    EXPECT_TRUE(b.Canvas()->CanUndo()) << "the dot is an undoable line";

    // Pick a brush (a tap on its button, which paints nothing under it), wait, draw: six times.
    const char* brushes[] = {"Brush_marker", "Brush_crayon", "Brush_paint_brush", "Brush_pencil", "Brush_marker", "Brush_crayon"};
    for (int i = 0; i < 6; ++i) {
        platform::SceneObject* button = platform::FindObject(brushes[i]);
        ASSERT_NE(button, nullptr) << brushes[i];
        const auto c = platform::UiLayout::WorldCorners(button);
        const Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Input::InjectTouchDown(0, at);
        b.app->Step();
        Input::InjectTouchUp(0);
        b.app->Step();
        b.app->RunFor(0.4f);
        const float y = 300.f + 100.f * static_cast<float>(i);
        b.Stroke(BrushApp::Straight({300, y}, {700, y}, 8));
        EXPECT_TRUE(b.Painted(500, static_cast<int>(y))) << "stroke " << i + 1 << " after picking " << brushes[i];
    }
}

TEST(BrushPanGesture, TwoFingersNeverPaintAndNothingPaintsBeforeTheGestureExists) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    b.app->LoadScene("4.Brush");
    b.app->RunFor(0.2f);
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    EXPECT_FALSE(b.Painted(1000, 500)) << "recognisers are made 0.5 s after the screen opens";
    b.app->RunFor(0.5f);

    Input::InjectTouchDown(0, b.ScreenOf(600, 900));
    Input::InjectTouchDown(1, b.ScreenOf(700, 900));
    b.app->Step();
    for (int i = 1; i <= 10; ++i) {
        Input::InjectTouchMove(0, b.ScreenOf(600.f + 40.f * i, 900));
        Input::InjectTouchMove(1, b.ScreenOf(700.f + 40.f * i, 900));
        b.app->Step();
    }
    Input::InjectTouchUp(0);
    Input::InjectTouchUp(1);
    b.app->Step(2);
    for (int x = 600; x <= 1100; x += 50) EXPECT_FALSE(b.Painted(x, 900)) << "a two-finger drag painted at x = " << x;
    EXPECT_FALSE(b.Canvas()->CanUndo());
}

TEST(BrushPanGesture, TheFirstPaintingScreenShowsTheTutorialOnce) {
    for (bool shownBefore : {false, true}) {
        BrushOptions o;
        o.tutorialShown = shownBefore;
        o.withGameController = true;
        BrushApp b(o);
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        b.app->RunFor(1.5f);
        EXPECT_TRUE(platform::StoredSettings::HasKey(BrushPanGesture::kTutorialKey));
        EXPECT_EQ(platform::FindObject("HelpPopUp") != nullptr, !shownBefore) << (shownBefore ? "seen before" : "first visit");
    }
}

}  // namespace
}  // namespace huebloom
