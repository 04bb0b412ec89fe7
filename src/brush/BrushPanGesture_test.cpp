#include "brush/BrushPanGesture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "brush/BrushTestSupport.h"
#include "platform/brushcanvas/wetink.h"
#include "platform/core/scene.h"
#include "platform/data/storage.h"
#include "platform/render/screenshot.h"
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

// The mean colour of the drawn frame's 5 x 5 screen pixels around canvas pixel p.
glm::vec3 Shown(const BrushApp& b, Vector2 p) {
    const auto frame = platform::ReadFramePixelsNow();
    glm::vec3 sum{0, 0, 0};
    if (!frame) return sum;
    const Vector2 s = b.ScreenOf(p.x, p.y);
    const int cx = static_cast<int>(s.x), cy = frame->height - 1 - static_cast<int>(s.y);
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (auto c = frame->At(x, y)) sum += glm::vec3(c->r, c->g, c->b);
    return sum / 25.f;
}
float Apart(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

// What the screen shows now against the same frame drawn without the provisional mark.
bool ScreenIsThePage(BrushApp& b) {
    b.app->RunFor(0.5f);  // the undo and redo buttons' fades after a change
    const auto now = platform::ReadFramePixelsNow();
    b.Canvas()->wetInk = false;
    b.app->Step();
    const auto page = platform::ReadFramePixelsNow();
    b.Canvas()->wetInk = true;
    return now && page && now->rgba == page->rgba;
}

// A finger going down at canvas (700, 700), then right 40 pixels a frame for 16 frames, and lifted.
// The frame that read the touch-down shows the brush's mark there with the page still unpainted;
// a point just behind the finger halfway looks then about as it looks once painted; nothing of the
// mark is left once the line has ended.
TEST(BrushPanGesture, TheFingersMarkShowsOnTheFrameThatReadItAndLooksLikeThePaintThatReplacesIt) {
    const Vector2 down{700, 700};
    // Behind the finger of the eighth frame, on the stretch the smoothing has not painted yet.
    const Vector2 halfway = down + Vector2(40 * 8 - 20, 0);
    for (const platform::BrushPreset& preset : platform::AllBrushPresets()) {
        SCOPED_TRACE(preset.name);
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        const bool eraser = preset.kind == platform::BrushKind::Eraser;
        if (eraser) {
            // Something to erase: a wide band of paint under the whole line.
            b.Tool()->SetBrush(platform::BrushKind::PaintBrush);
            b.Tool()->size = platform::PresetOf(platform::BrushKind::PaintBrush).maxRadius;
            b.Stroke(BrushApp::Straight(down - Vector2(100, 0), halfway + Vector2(500, 0), 30));
        }
        b.Tool()->SetBrush(preset.kind);
        const glm::vec3 before = Shown(b, down);

        Input::InjectTouchDown(0, b.ScreenOf(down.x, down.y));
        b.app->Step();
        EXPECT_GT(Apart(Shown(b, down), before), 20) << "no mark on the frame after the touch-down";
        EXPECT_EQ(b.Painted(700, 700), eraser) << "the mark is not painted into the page";
        glm::vec3 wet{0, 0, 0};
        for (int i = 1; i <= 16; ++i) {
            Input::InjectTouchMove(0, b.ScreenOf(down.x + 40.f * static_cast<float>(i), down.y));
            b.app->Step();
            if (i == 8) wet = Shown(b, halfway);
        }
        Input::InjectTouchUp(0);
        b.app->Step(2);
        // A scattered brush (glitter) is matched on average only, and differs most.
        EXPECT_LT(Apart(wet, Shown(b, halfway)), 32) << "the mark jumps when the paint replaces it";
        EXPECT_TRUE(ScreenIsThePage(b)) << "the ended line left its mark on the screen";
    }
}

// However a press or a line ends, nothing of its mark stays; a press that never became a line
// leaves nothing at all.
TEST(BrushPanGesture, APressOrLineThatEndsLeavesNoMarkAndAnAbandonedPressNothing) {
    const struct {
        const char* what;
        int movesFirst;  // frames of the line before it ends (0: it has not begun)
        bool secondFinger;
        bool paints;
    } cases[] = {{"a second finger on the touch-down", 0, true, false},
                 {"a second finger during the line", 6, true, true},
                 {"undo during the line", 6, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        Input::InjectTouchDown(0, b.ScreenOf(700, 700));
        b.app->Step();
        for (int i = 1; i <= c.movesFirst; ++i) {
            Input::InjectTouchMove(0, b.ScreenOf(700.f + 30.f * static_cast<float>(i), 700));
            b.app->Step();
        }
        ASSERT_TRUE(b.Canvas()->Ink().Shown());
        if (c.secondFinger) Input::InjectTouchDown(1, b.ScreenOf(1200, 900));
        else b.Canvas()->Undo();
        b.app->Step();
        EXPECT_FALSE(b.Canvas()->Ink().Shown());
        EXPECT_TRUE(ScreenIsThePage(b));
        Input::InjectTouchUp(0);
        if (c.secondFinger) Input::InjectTouchUp(1);
        b.app->Step(2);
        EXPECT_EQ(b.Painted(700, 700), c.paints && c.secondFinger) << "undo takes the ended line away";
        EXPECT_EQ(b.Canvas()->CanUndo(), c.paints && c.secondFinger);
        EXPECT_TRUE(ScreenIsThePage(b));
    }
}

// The mark is only ever on screen: the saved page comes out the same to the byte with it or
// without it (crayon: its dabs fall at random places, drawn from the brush's own generator).
TEST(BrushPanGesture, TheSavedPageIsTheSameToTheByteWithTheMarkShownOrNot) {
    std::vector<std::string> saved;
    for (bool wetInk : {true, false}) {
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        b.Canvas()->wetInk = wetInk;
        b.Tool()->SetBrush(platform::BrushKind::Crayon);
        b.Stroke(BrushApp::Straight({400, 500}, {1500, 900}, 20));
        b.Stroke({{1200, 1000}});
        ASSERT_TRUE(b.Canvas()->FinishSaves(std::chrono::minutes(5)));
        auto bytes = platform::Storage::ReadFile("Saves/brush_balloons.jpg", 32u << 20);
        ASSERT_TRUE(bytes);
        saved.push_back(*bytes);
    }
    EXPECT_EQ(saved[0], saved[1]);
}

// The touch-down mark of a mirrored brush shows at every place the dot it leaves lands.
TEST(BrushPanGesture, AMirroredMarkShowsAtEveryPlaceTheMirrorPaints) {
    using platform::MirrorKind;
    const Vector2 at{1424, 1024};
    const Vector2 centre{platform::BrushPageCanvas::kWidth / 2.f, platform::BrushPageCanvas::kHeight / 2.f};
    for (platform::MirrorMode mirror :
         {platform::MirrorMode{MirrorKind::Vertical}, platform::MirrorMode{MirrorKind::Both},
          platform::MirrorMode{MirrorKind::Rotational, 5}, platform::MirrorMode{MirrorKind::Snowflake, 3}}) {
        SCOPED_TRACE("mirror kind " + std::to_string(static_cast<int>(mirror.kind)));
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        b.Canvas()->SetMirror(mirror);
        b.app->Step();
        const auto places = platform::WetInk::MirrorPlaces(at, mirror, centre);
        ASSERT_EQ(places.size(), static_cast<size_t>(mirror.Copies()));
        std::vector<glm::vec3> before;
        for (Vector2 p : places) before.push_back(Shown(b, p));
        Input::InjectTouchDown(0, b.ScreenOf(at.x, at.y));
        b.app->Step();
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_GT(Apart(Shown(b, places[i]), before[i]), 20) << "no mark at " << places[i].x << "," << places[i].y;
        Input::InjectTouchUp(0);
        b.app->Step(2);
        for (Vector2 p : places)
            EXPECT_TRUE(b.Painted(static_cast<int>(p.x), static_cast<int>(p.y))) << "no dot at " << p.x << "," << p.y;
        EXPECT_TRUE(ScreenIsThePage(b));
    }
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
