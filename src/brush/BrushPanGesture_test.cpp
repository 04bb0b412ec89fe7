/*
 * Drives the brush screen with injected touches and judges the result by pixels of the composed
 * page and by whether there is a step to undo. Each case builds a new BrushApp, whose constructor
 * resets the shell state and selects the page, so strokes of one case do not reach the next.
 */
#include "brush/BrushPanGesture.h"

#include <gtest/gtest.h>

#include "brush/BrushTestSupport.h"
#include "platform/core/scene.h"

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
        // The stroke has 12 equal parts, so its sixth point is 400 + 1200 * 6 / 12 = 1000, which
        // is the pixel tested below.
        b.Stroke(BrushApp::Straight({400, 700}, {1600, 700}));
        // These flags are globals. They stay set for the whole stroke and are cleared before the
        // checks.
        GlobalVariables::isPopUpOpen = GlobalVariables::isScrolling = false;
        EXPECT_EQ(b.Painted(1000, 700), c.paints) << c.what;
        EXPECT_EQ(b.Canvas()->CanUndo(), c.paints) << c.what << ": a line is an undoable step";
    }
}

TEST(BrushPanGesture, TwoFingersNeverPaintAndNothingPaintsBeforeTheGestureExists) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    b.app->LoadScene("4.Brush");
    // Load() would run 0.6 s and pass the gesture delay, so the scene is loaded by hand and
    // stopped at 0.2 s, short of 0.5 s.
    b.app->RunFor(0.2f);
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    EXPECT_FALSE(b.Painted(1000, 500)) << "recognisers are made 0.5 s after the screen opens";
    b.app->RunFor(0.5f);

    Input::InjectTouchDown(0, b.ScreenOf(600, 900));
    Input::InjectTouchDown(1, b.ScreenOf(700, 900));
    b.app->Step();
    for (int i = 1; i <= 10; ++i) {
        // Finger 0 ends at x = 1000 and finger 1 at 1100, so the samples from 600 to 1100 cover
        // both tracks.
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
        // The key is present in both cases, so only the popup object tells a first visit from a
        // later one.
        EXPECT_TRUE(platform::StoredSettings::HasKey(BrushPanGesture::kTutorialKey));
        EXPECT_EQ(platform::FindObject("HelpPopUp") != nullptr, !shownBefore) << (shownBefore ? "seen before" : "first visit");
    }
}

}  // namespace
}  // namespace huebloom
