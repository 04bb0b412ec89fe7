/*
 * Drives the Splash screen with injected touches and checks what the stroke manager leaves behind:
 * stored points, renderer vertices, drips, sorting order, flags and drawn pixels. A SplashApp
 * resets the shared static state, loads the layout and gets past its start, so a new one per case
 * keeps the cases apart. Its touch helpers run one frame each, so counts of points and drips
 * follow from the sequence of calls. Lifting the finger clears the current line, so tests that
 * look at a finished stroke take its object first. Pixel tests compare world points with frame
 * pixels through the drawing camera.
 */
#include "stroke/StrokePaintManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "platform/ui/slider.h"
#include "shell/MirrorMenu.h"
#include "shell/ModeHooks.h"
#include "stroke/StrokeTestSupport.h"
#include "stroke/UIEvents.h"

namespace huebloom {
namespace {

using platform::Vector2;
using platform::Vector3;
using testing::SplashApp;
using testing::SplashOptions;

platform::LineRenderer* RendererOf(platform::SceneObject* stroke) { return stroke->GetComponent<platform::LineRenderer>(); }

// Returns the drips in the order of the stroke's children; the slider test relies on that order to
// tell earlier drips from later ones. Drips the cached layer has taken over are counted by
// SettledDripCount instead.
std::vector<ChildLine*> DripsOf(platform::SceneObject* stroke) {
    std::vector<ChildLine*> out;
    for (platform::SceneObject* c : stroke->Children())
        if (c->name == "PaintLine")
            if (auto* d = c->GetComponent<ChildLine>()) out.push_back(d);
    return out;
}

TEST(StrokePaintManagerTest, PointsFollowTheFingerWithTheirSpacing) {
    struct Case {
        const char* name;
        std::vector<Vector2> moves;  // after the press at the origin, a frame each
        int expectedPoints;
    };
    // Spacing is measured from the last stored point, not from the last frame. In the third case
    // (0.045, 0.01) is about 0.046 from the origin, so it is dropped; in the last, 0.06 is stored
    // although the finger moved just 0.03 since the frame before.
    const Case cases[] = {
        {"a press stores its point", {}, 1},
        {"a finger held still stores a second identical point", {{0, 0}}, 2},
        {"then nothing until it moves 0.05", {{0, 0}, {0.03f, 0}, {0.045f, 0.01f}}, 2},
        {"a move of 0.05 stores the next", {{0, 0}, {0.03f, 0}, {0.06f, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplashApp s;
        s.Down({0, 0});
        for (Vector2 m : c.moves) s.Move(m);
        ASSERT_NE(s.Current(), nullptr);
        EXPECT_EQ(s.Current()->GetPointsCount(), c.expectedPoints);
        const std::vector<Vector3>& pts = s.Current()->points;
        if (pts.size() >= 2) {
            EXPECT_EQ(pts[0], pts[1]);
        }
        // A press alone shows as the end step's dot.
        EXPECT_EQ(RendererOf(s.Current()->Owner())->positionCount(), std::max(2, c.expectedPoints));
        s.Up();
        EXPECT_EQ(s.Current(), nullptr);
        ASSERT_EQ(s.Strokes().size(), 1u);
    }
}

// A short stroke up and to the right of the centre, mirrored through the screen's own button: the
// screen shows it at every mirrored place and nowhere else, and each copy carries the stroke's drips.
TEST(StrokePaintManagerTest, AMirroredStrokeAndItsDripsAreDrawnAtEveryMirroredPlace) {
    struct Case {
        platform::MirrorMode mirror;
        std::vector<glm::mat2> drawn;  // about the centre, the stroke itself first
        std::vector<glm::mat2> empty;
    };
    // glm takes matrices column by column, so quarter maps (x, y) to (-y, x): the offset (2.5,
    // 1.5) lands at (-1.5, 2.5). acrossX negates x and acrossY negates y.
    const glm::mat2 same(1), acrossX(-1, 0, 0, 1), acrossY(1, 0, 0, -1), quarter(0, 1, -1, 0);
    const Case cases[] = {
        {{platform::MirrorKind::Off}, {same}, {acrossX, acrossY}},
        {{platform::MirrorKind::Vertical}, {same, acrossX}, {acrossY, acrossX * acrossY}},
        {{platform::MirrorKind::Both}, {same, acrossX, acrossY, acrossX * acrossY}, {quarter}},
        {{platform::MirrorKind::Rotational, 4}, {same, quarter, quarter * quarter, quarter * quarter * quarter}, {acrossX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mirror.kind));
        SplashApp s;
        auto* menu = GlobalVariables::FindObjectWithComponent<MirrorMenu>("Button_Mirror");
        ASSERT_NE(menu, nullptr);
        if (c.mirror.On()) {
            // ChangeWays takes a step, not a total, so the current number of ways is subtracted
            // from the wanted one.
            menu->ChangeWays(c.mirror.ways - menu->Setting().ways);
            menu->Choose(c.mirror.kind);
        }
        // Mirroring is about the middle of the screen, so the centre comes from the camera rather
        // than being assumed to be the world origin.
        const platform::Vector3 c3 = s.Manager()->drawingCamera->ScreenToWorldPoint(
            {static_cast<float>(platform::Screen::width()) / 2, static_cast<float>(platform::Screen::height()) / 2, 0});
        const Vector2 centre{c3.x, c3.y};
        // The offset's x and y differ in size, so a quarter turn of the stroke's middle, (-1.5,
        // 2.5), cannot coincide with a reflection of it such as (-2.5, 1.5).
        const Vector2 from = centre + Vector2(2.f, 1.5f), to = centre + Vector2(3.f, 1.5f);
        s.Stroke({from, from + (to - from) * 0.5f, to});
        s.app->RunFor(0.5f);
        ASSERT_EQ(s.Strokes().size(), c.drawn.size());
        // After half a second some drips may have settled into the layer while others are still
        // child objects, so both places are added up.
        size_t drips = s.Layer()->SettledDripCount();
        for (platform::SceneObject* stroke : s.Strokes()) drips += DripsOf(stroke).size();
        // Copies with equal shares make the total divisible by their number: with four copies, a
        // drip missing from a single one leaves a remainder.
        EXPECT_EQ(drips % c.drawn.size(), 0u) << "every copy has the stroke's drips";
        EXPECT_GT(drips, 0u);
        const std::optional<platform::FramePixels> frame = s.Frame();
        ASSERT_TRUE(frame);
        // Screen() counts y from the bottom and the frame's rows run from the top, so the row is
        // flipped: in a 720-row frame, y = 200 reads row 519. Taking the brightest channel makes
        // the check independent of the stroke's hue.
        auto lit = [&](const glm::mat2& m) {
            const Vector2 p = s.Screen(centre + m * (from + (to - from) * 0.5f - centre));
            const std::optional<platform::Color32> px =
                frame->At(static_cast<int>(p.x), frame->height - 1 - static_cast<int>(p.y));
            return px && std::max({px->r, px->g, px->b}) > 120;
        };
        for (const glm::mat2& m : c.drawn) EXPECT_TRUE(lit(m)) << "no stroke at a mirrored place";
        for (const glm::mat2& m : c.empty) EXPECT_FALSE(lit(m)) << "a stroke where the mirror puts none";
    }
}

TEST(StrokePaintManagerTest, TheEndStepPutsTheSecondVertexBesideTheFirst) {
    // A quick tap (down, then up the next frame) and a real stroke end the same way; the tap
    // grows a second vertex and shows as a dot.
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tap" : "stroke");
        SplashApp s;
        s.Down({-1, 0.5f});
        if (!tap) {
            s.Move({-0.5f, 0.7f});
            s.Move({0, 1.2f});
        }
        // The object, first point and count are read before the lift, because Up() clears the
        // current line and removes the Line component.
        platform::SceneObject* stroke = s.Current()->Owner();
        const Vector3 first = s.Current()->points.front();
        const int stored = s.Current()->GetPointsCount();
        EXPECT_EQ(stored, tap ? 1 : 3);
        s.Up();
        platform::LineRenderer* r = RendererOf(stroke);
        EXPECT_EQ(stroke->GetComponent<Line>(), nullptr) << "the stroke takes no more points";
        // A tap has one stored point and gains a vertex for its dot; the longer stroke keeps its
        // three vertices and has its second one moved.
        EXPECT_EQ(r->positionCount(), tap ? 2 : stored);
        EXPECT_EQ(r->GetPosition(0), first);
        // A first point at (-1, 0.5) puts the second vertex at about (-1.015, 0.485). The offset
        // is written out here, so a change to kEndOffset shows up as a failure.
        EXPECT_EQ(r->GetPosition(1), Vector3(first.x - 0.015f, first.y - 0.015f, first.z));
        EXPECT_EQ(stroke->name, "Line");
        EXPECT_EQ(r->numCapVertices, 8);
    }
}

TEST(StrokePaintManagerTest, ASecondFingerAbandonsTheStrokeWithoutItsEndStep) {
    SplashApp s;
    s.Down({0, 0});
    s.Move({0.5f, 0});
    s.Move({1, 0.2f});
    platform::SceneObject* stroke = s.Current()->Owner();
    // This vertex lies near (0.5, 0). An end step would pull it to just beside the origin, so
    // finding it unchanged later proves that none ran.
    const Vector3 second = RendererOf(stroke)->GetPosition(1);
    s.Down({2, 1}, 1);
    EXPECT_EQ(s.Current(), nullptr);
    s.Move({1.5f, 0.5f}, 0);
    s.Up(1);
    // One finger is left, but it did not just begin: nothing starts.
    s.Move({1.2f, 0.4f}, 0);
    EXPECT_EQ(s.Current(), nullptr);
    EXPECT_EQ(s.Manager()->lineCount, 1);
    EXPECT_EQ(RendererOf(stroke)->GetPosition(1), second) << "no end step";
    // Drawing resumes with a fresh press once both fingers are up. The abandoned stroke had stored
    // points, so it stays on screen and the new one is the second.
    s.Up(0);
    s.Down({-1, -1});
    EXPECT_NE(s.Current(), nullptr);
    EXPECT_EQ(s.Manager()->lineCount, 2);
    EXPECT_EQ(s.Strokes().size(), 2u);
}

TEST(StrokePaintManagerTest, DisablingKeepsDrawingWhileAPressOnTheAreaIsHeld) {
    struct Case {
        bool pressHeld;
        bool interactableAfter;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressHeld ? "held" : "released");
        // No SplashApp is built here, so the static flags left by an earlier case must be reset by
        // hand.
        StrokePaintManager::ResetForTesting();
        UIEvents events;
        events.EnableGameManager();
        events.OnDrawAreaClickDown();
        if (!c.pressHeld) events.OnDrawAreaClickUp();
        events.DisableGameManager();
        EXPECT_EQ(StrokePaintManager::interactable, c.interactableAfter);
    }
}

TEST(StrokePaintManagerTest, LeavingTheAreaWhilePressedFreezesTheStrokeAndComingBackJoinsIt) {
    SplashApp s;
    s.Down({-2, 0});
    s.Move({-1.5f, 0});
    Line* line = s.Current();
    const int before = line->GetPointsCount();
    // Over the palette strip at the bottom of the screen.
    platform::Input::InjectTouchMove(0, {300, 70});
    // Several frames off the area show that the stroke stays frozen, not merely that one frame is
    // skipped.
    s.app->Step(3);
    EXPECT_FALSE(StrokePaintManager::pointerInDrawArea);
    EXPECT_TRUE(StrokePaintManager::interactable) << "the press began on the drawing area";
    EXPECT_EQ(line->GetPointsCount(), before);
    s.Move({1, 1});
    EXPECT_EQ(s.Current(), line);
    // Coming back adds a single point, so the same stroke runs straight from where it left off,
    // near (-1.5, 0), to (1, 1).
    EXPECT_EQ(line->GetPointsCount(), before + 1);
    // The point has gone from world to screen pixels and back, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(line->points.back().x, 1, 1e-4);
    EXPECT_EQ(s.Manager()->lineCount, 1);
}

TEST(StrokePaintManagerTest, ClearingRemovesEveryStrokeAndRestartsTheOrder) {
    SplashApp s;
    s.Wave({-3, 0}, {3, 1}, 30);
    s.Wave({-3, -1}, {3, 2}, 30);
    // A second of running gives drips time to settle into the layer, so the clear has to empty the
    // layer as well as remove the stroke objects.
    s.app->RunFor(1);
    ASSERT_EQ(s.Strokes().size(), 2u);
    ASSERT_TRUE(ModeHooks::Clear(PaintType::Splash));
    s.app->Step();
    EXPECT_TRUE(s.Strokes().empty());
    EXPECT_EQ(s.Manager()->lineCount, 0);
    EXPECT_EQ(s.Layer()->SettledDripCount(), 0u);
    s.Down({0, 0});
    // The count went back to 0, and the first stroke after it takes order 1 rather than 3.
    EXPECT_EQ(RendererOf(s.Current()->Owner())->sortingOrder, 1);
}

TEST(StrokePaintManagerTest, AStrokeBeginsWithARoundCapAtTheTouchDownAndNothingBehindIt) {
    // Fast strokes (their second point far from the first) at the widest setting, rightwards and
    // leftwards: the end step's vertex beside the first must not turn the start into a spike. No
    // pixel of the frame changes farther behind the first point than half the stroke's width
    // (plus a pixel of rounding), and the cap covers the touch-down point's disc behind it.
    for (float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction > 0 ? "rightwards" : "leftwards");
        SplashApp s({.caching = LayerCaching::Off});
        s.Manager()->strokeSlider->SetValue(0.6f);
        const std::optional<platform::FramePixels> before = s.Frame();
        ASSERT_TRUE(before);
        // Starting at -2.5 for rightwards and 2.5 for leftwards keeps both strokes on screen. The
        // points are 0.6 apart, far more than the end step's 0.015, which is what could bend the
        // start into a spike.
        const Vector2 first{-2.5f * direction, 0.5f};
        std::vector<Vector2> pts;
        for (int i = 0; i <= 8; ++i)
            pts.push_back(first + Vector2(0.6f * direction * static_cast<float>(i), 0.02f * static_cast<float>(i)));
        s.Stroke(pts);
        const std::optional<platform::FramePixels> after = s.Frame();
        ASSERT_TRUE(after);
        const Vector2 at = s.Screen(first);
        // The slider's 0.6 is the full width in world units, so 0.3 to the side of the start gives
        // half of it in pixels.
        const float halfWidth = (s.Screen(first + Vector2(0.3f, 0)) - at).x;
        ASSERT_GT(halfWidth, 8);
        int behind = 0, farthest = 0;
        for (int y = 0; y < after->height; ++y)
            for (int x = 0; x < after->width; ++x) {
                // Pixel centres, measured back along the stroke from the first point.
                const float back = (at.x - (static_cast<float>(x) + 0.5f)) * direction;
                // With a half width of 40 pixels, for example, pixels up to 41.5 behind the start
                // belong to the cap and its soft edge; those beyond must match the earlier frame.
                if (back <= halfWidth + 1.5f) continue;
                const platform::Color32 a = *after->At(x, y), b = *before->At(x, y);
                // Channel differences of up to 8 count as no change.
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 8) continue;
                ++behind;
                farthest = std::max(farthest, static_cast<int>(back - halfWidth));
            }
        EXPECT_EQ(behind, 0) << behind << " pixels painted behind the start, up to " << farthest << " px past the half width";
        // The cap: the point half a width straight behind the start, less a pixel, is painted.
        const int capX = static_cast<int>(at.x - direction * (halfWidth - 2)), capY = after->height - 1 - static_cast<int>(at.y);
        // The sample sits two pixels inside the cap's rim, on the side away from the stroke's
        // direction, with the row flipped to count from the top.
        const platform::Color32 a = *after->At(capX, capY), b = *before->At(capX, capY);
        EXPECT_GT(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 8) << "the start's round cap";
    }
}

// The frame that reads the touch-down shows its mark, and a press that a second finger turns into
// something else leaves none.
TEST(StrokePaintManagerTest, ATouchDownShowsOnItsOwnFrameAndAnAbandonedPressLeavesNothing) {
    SplashApp s({.caching = LayerCaching::Off});
    const std::optional<platform::FramePixels> before = s.Frame();
    ASSERT_TRUE(before);
    s.Down({0, 0});
    // Reads the pixels without stepping. Frame() would run one more frame first and could hide a
    // mark that appears a frame late.
    const std::optional<platform::FramePixels> down = platform::ReadFramePixelsNow();
    ASSERT_TRUE(down);
    EXPECT_GT(testing::Compare(*before, *down, 8).pixels, 0u) << "the touch-down's frame";
    s.Down({3, 0}, 1);
    s.Up(1);
    s.Up(0);
    const std::optional<platform::FramePixels> after = s.Frame();
    ASSERT_TRUE(after);
    EXPECT_EQ(testing::Compare(*before, *after, 8).pixels, 0u) << "after the abandoned press";
}

TEST(StrokePaintManagerTest, TheSliderWidensTheDripsMadeAfterItMovesButNotTheStroke) {
    SplashApp s({.caching = LayerCaching::Off});
    platform::Slider* slider = s.Manager()->strokeSlider.Get();
    // Set before the press, because a stroke takes its width when it begins.
    slider->SetValue(0.2f);
    s.Down({-3, 0});
    for (int i = 1; i <= 10; ++i) s.Move({-3 + 0.1f * static_cast<float>(i), 0});
    platform::SceneObject* stroke = s.Current()->Owner();
    // Splits the list: drips before this index were made at 0.2, those from it on at 0.5.
    const size_t early = DripsOf(stroke).size();
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(s.Manager()->multiplier, 0.5f);
    for (int i = 1; i <= 10; ++i) s.Move({-2 + 0.1f * static_cast<float>(i), 0});
    const std::vector<ChildLine*> drips = DripsOf(stroke);
    ASSERT_GT(early, 3u);
    ASSERT_GT(drips.size(), early + 3);
    for (size_t i = 0; i < drips.size(); ++i) {
        // Start widths lie between half the slider value and all of it: 0.1 to 0.2 for the early
        // drips, 0.25 to 0.5 for the later ones. The ranges do not overlap, so a drip made with
        // the wrong value fails.
        const float m = i < early ? 0.2f : 0.5f;
        EXPECT_GE(drips[i]->startWidth, 0.5f * m - 1e-6f) << "drip " << i;
        EXPECT_LE(drips[i]->startWidth, m + 1e-6f) << "drip " << i;
        EXPECT_GE(drips[i]->targetWidth, 0.1f * m - 1e-6f) << "drip " << i;
        EXPECT_LE(drips[i]->targetWidth, 0.3f * m + 1e-6f) << "drip " << i;
    }
    EXPECT_FLOAT_EQ(RendererOf(stroke)->startWidth, 0.2f);
    EXPECT_FLOAT_EQ(RendererOf(stroke)->endWidth, 0.2f);
}

TEST(StrokePaintManagerTest, ADripDrawsItsFourValuesInOrderAndSlidesWithTheSmoothedFrameTime) {
    SplashApp s({.caching = LayerCaching::Off});
    s.Down({0, 0});
    Line* line = s.Current();
    const float m = s.Manager()->multiplier;
    // Draws the expected values from a known seed, then seeds again so that CreateChildLine gets
    // the same sequence. The order of the draws matters: fall distance, start width, target width,
    // speed. Swapping two of them, or adding a draw in between, changes the values that follow.
    platform::Random::Seed(1234);
    const float drop = platform::Random::Range(0.2f, 1.3f);
    const float w0 = platform::Random::Range(0.5f * m, m);
    const float w1 = platform::Random::Range(0.1f * m, 0.3f * m);
    const float speed = platform::Random::Range(0.1f, 6.0f);
    platform::Random::Seed(1234);
    const Vector3 p{0.4f, 0.3f, 0};
    line->CreateChildLine(p);
    const std::vector<ChildLine*> drips = DripsOf(line->Owner());
    ASSERT_EQ(drips.size(), 1u);
    ChildLine* d = drips[0];
    EXPECT_EQ(d->firstPoint, p);
    EXPECT_EQ(d->secondPoint, p);
    EXPECT_EQ(d->targetPoint, Vector3(p.x, p.y - drop, p.z));
    EXPECT_EQ(d->startWidth, w0);
    EXPECT_EQ(d->endWidth, w0);
    EXPECT_EQ(d->targetWidth, w1);
    EXPECT_EQ(d->moveLerpSpeed, speed);
    EXPECT_EQ(d->widthLerpSpeed, speed);
    EXPECT_TRUE(d->isLerping);
    EXPECT_EQ(d->Owner()->name, "PaintLine");
    EXPECT_EQ(d->lineRenderer->sortingOrder, line->sortingOrder);

    s.app->Step();
    // The blend factor is capped at 1 so a long frame cannot overshoot the target. At the top
    // speed of 6 and a smoothed frame time of 1/60 s it is 0.1, so a drip due to fall 1 unit moves
    // down 0.1.
    const float t = std::min(1.0f, speed * platform::Time::smoothDeltaTime());
    EXPECT_FLOAT_EQ(d->secondPoint.y, p.y + (p.y - drop - p.y) * t);
    EXPECT_FLOAT_EQ(d->endWidth, w0 + (w1 - w0) * t);
    EXPECT_EQ(d->lineRenderer->GetPosition(1), d->secondPoint);
    EXPECT_FLOAT_EQ(d->lineRenderer->endWidth, d->endWidth);
}

TEST(StrokePaintManagerTest, DripsComeAtMostOnceEvery15MillisecondsFromStoredPoints) {
    // The default frame of 1/60 s, about 16.7 ms, is longer than the 15 ms interval, so here
    // whether a point is stored decides whether a drip appears.
    SplashApp s({.caching = LayerCaching::Off});
    s.Down({0, 0});
    platform::SceneObject* stroke = s.Current()->Owner();
    EXPECT_TRUE(DripsOf(stroke).empty()) << "the first point makes none";
    s.Move({0.01f, 0});  // the second point is always stored
    EXPECT_EQ(DripsOf(stroke).size(), 1u);
    s.Move({0.02f, 0});  // too close: not stored, no drip
    EXPECT_EQ(DripsOf(stroke).size(), 1u);
    // 0.18 from the last stored point at 0.01, well past the spacing of 0.05, so it is stored and
    // makes the second drip.
    s.Move({0.2f, 0});
    EXPECT_EQ(DripsOf(stroke).size(), 2u);
}

TEST(StrokePaintManagerTest, NothingIsDrawnWhileAPopupIsOpen) {
    SplashApp s;
    s.Stroke({{0, 0}, {1, 0}});
    GlobalVariables::isPopUpOpen = true;
    s.Stroke({{0, 1}, {1, 1}});
    EXPECT_EQ(s.Strokes().size(), 1u);
    GlobalVariables::isPopUpOpen = false;
    // The same touches that did nothing a moment ago now draw, so it was the popup flag that held
    // them back.
    s.Stroke({{0, 1}, {1, 1}});
    EXPECT_EQ(s.Strokes().size(), 2u);
}

TEST(StrokePaintManagerTest, AStrokeEndedWithoutAPointIsDestroyed) {
    SplashApp s;
    // Calling LineBegan directly, with no touch, makes a stroke that has no points yet; ending it
    // has nothing to put an end step on.
    s.Manager()->LineBegan();
    ASSERT_NE(s.Current(), nullptr);
    s.Manager()->LineEnded();
    s.app->Step();
    EXPECT_TRUE(s.Strokes().empty());
    EXPECT_EQ(s.Current(), nullptr);
}

TEST(StrokePaintManagerTest, TheScreenAsksForAnInterstitialAndStartsWithDrawingDisabled) {
    SplashApp s;
    EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Interstitial), 1);
    EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner), 0);
    // Turned on by hand so that the reload has something to undo: the flag is static and would
    // otherwise outlive the scene.
    StrokePaintManager::interactable = true;
    s.app->LoadScene("7.Splash");
    s.app->Step();
    EXPECT_FALSE(StrokePaintManager::interactable);
    EXPECT_FALSE(StrokePaintManager::clickDownOnDrawArea);
    // The layout and its templates load cleanly.
    s.Stroke({{0, 0}, {1, 0.5f}});
    // Checked last, so that the log covers both scene loads and the drawing.
    EXPECT_EQ(s.app->Log().Count(platform::LogLevel::Error), 0u);
    EXPECT_EQ(s.app->Log().Count(platform::LogLevel::Warning), 0u);
}

// The swatches and buttons take a fingertip at every screen shape.
TEST(SplashLayout, EveryControlIsFingerSized) {
    // The helper supplies the options and this builds a screen for them, with one more frame run
    // before the controls are measured.
    testing::ExpectEveryControlFingerSized<testing::SplashOptions>([](const testing::SplashOptions& o) {
        auto b = std::make_unique<SplashApp>(o);
        b->app->Step();
        return b;
    });
}

}  // namespace
}  // namespace huebloom
