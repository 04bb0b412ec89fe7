/*
 * Drives the bucket page's zoom and pan through injected touches, mouse moves, buttons and wheel
 * steps in a running app, and checks what the player would see. The fixture opens the painting
 * screen and keeps pointers to the zoom component, its frame and the canvas. Each gesture is
 * injected, then one or more frames are stepped, because the components read input while a frame
 * runs. Results are read as the frame's scale and position, the reset button's state, the canvas
 * pixels or the rendered screen. Expected positions come from mapping a canvas point to the screen
 * before and after a gesture, so they hold for whatever layout the screen size gives.
 */
#include "bucket/PinchZoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bucket/BucketTestSupport.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/render/screenshot.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/rectmask.h"
#include "platform/ui/uilayout.h"

namespace huebloom {
namespace {

using platform::Input;
using platform::UiLayout;
using platform::Vector2;
using platform::Vector3;
using testing::BucketApp;
using testing::BucketOptions;

// The colour an unpainted pixel of the colour layer has, so a different value at a tapped pixel
// means that a fill reached it.
constexpr platform::Color32 kWhite{255, 255, 255, 255};

// Owns one app at a time. The raw pointers beside it point into that app's scene, so they are good
// only until the next Open or scene load, and the tutorial case, which does not call Open, leaves
// them null.
class PinchZoomTest : public ::testing::Test {
protected:
    void Open(BucketOptions options = {}) {
        // The old app is destroyed before the new one is built, so that two never exist together;
        // assigning straight away would construct the second while the first was still alive.
        b.reset();
        b = std::make_unique<BucketApp>(options);
        // A failed ASSERT returns from Open alone, not from the calling test. Callers that must
        // stop there wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(b->app->Ok());
        b->LoadBucket();
        zoom = b->Zoom();
        ASSERT_NE(zoom, nullptr);
        frame = zoom->objectToScale.Get();
        canvasObject = b->Canvas()->Owner();
    }
    // Reads x alone, as the scale on one axis stands for the zoom here.
    float Scale() const { return frame->transform.localScale.x; }
    Vector2 Position() const { return Vector2(zoom->FrameLocalPosition()); }
    bool ResetShown() const { return zoom->resetCanvasButton->ActiveSelf(); }
    // Where a point of the canvas (its own space) is on screen now.
    Vector2 OnScreen(Vector3 canvasLocal) const {
        // The layout is refreshed first so that the transform reflects the frame's present scale
        // and position, even when a gesture has just changed them.
        UiLayout::Refresh(canvasObject);
        return Vector2(canvasObject->transform.TransformPoint(canvasLocal));
    }
    // The inverse of OnScreen. Taking a point before a gesture and passing it to OnScreen
    // afterwards shows how far that spot of the picture travelled.
    Vector3 CanvasPointUnder(Vector2 screen) const {
        UiLayout::Refresh(canvasObject);
        return canvasObject->transform.InverseTransformPoint(Vector3(screen, 0));
    }
    // (512, 362) is the middle of the 1024 x 724 picture, given in picture pixels and turned into
    // a screen point for the present layout.
    Vector2 CanvasCentre() const { return b->ScreenOf(512, 362); }
    // Returns a copy, so a snapshot taken before a gesture stays unchanged while the canvas is
    // painted.
    std::vector<uint8_t> Pixels() const { return b->Canvas()->pixels; }

    // Two touches on the page, `gap` apart around `centre`; a frame after each one goes down.
    void TwoFingersDown(Vector2 centre, float gap) {
        // The fingers sit level, half the gap to each side: a gap of 100 around x = 600 puts them
        // at 550 and 650. The frame between the two presses lets the first finger be seen alone,
        // as with a real hand.
        Input::InjectTouchDown(0, centre - Vector2(gap / 2, 0));
        b->app->Step();
        Input::InjectTouchDown(1, centre + Vector2(gap / 2, 0));
        b->app->Step();
    }
    void SpreadTo(Vector2 centre, float gap) {
        // Both fingers move within one frame and by equal amounts, so their midpoint stays put and
        // just the distance between them changes.
        Input::InjectTouchMove(0, centre - Vector2(gap / 2, 0));
        Input::InjectTouchMove(1, centre + Vector2(gap / 2, 0));
        b->app->Step();
    }
    void FingersUp() {
        // Both lifts are injected before the step, so one frame sees the pinch end with no finger
        // left to start a drag.
        Input::InjectTouchUp(1);
        Input::InjectTouchUp(0);
        b->app->Step();
    }

    std::unique_ptr<BucketApp> b;
    PinchZoom* zoom = nullptr;
    platform::SceneObject* frame = nullptr;
    platform::SceneObject* canvasObject = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Taps and drags.

TEST_F(PinchZoomTest, AReleaseWithinTenPixelsOfThePressFillsAndOneFartherDoesNot) {
    struct Case {
        float moved;
        bool fills;
    };
    // The limit is inclusive: a release exactly 10 pixels away still fills and one 11 pixels away
    // does not.
    for (const Case c : std::vector<Case>{{0, true}, {7, true}, {10, true}, {11, false}, {40, false}}) {
        SCOPED_TRACE("moved " + std::to_string(c.moved) + " px");
        // A new app for each case, so the pixel is unpainted again and an earlier fill cannot pass
        // for this one.
        Open();
        const auto [x, y] = b->InsidePixelNear(512, 650);
        const Vector2 from = b->ScreenOf(x, y);
        const Vector2 to = from + Vector2(0, -c.moved);
        b->MouseTap(from, to);
        const bool filled = b->PixelAt(x, y) != kWhite;
        EXPECT_EQ(c.fills, filled) << "pixel " << testing::ToText(b->PixelAt(x, y));
    }
}

// A tap fills when the finger lifts (one that stays may still pinch): that lift's own frame shows
// the fill on screen, and the touch-down's frame nothing yet.
TEST_F(PinchZoomTest, TheFrameThatReadsATapsLiftShowsItsFill) {
    Open();
    const auto [x, y] = b->InsidePixelNear(512, 650);
    const Vector2 at = b->ScreenOf(x, y);
    // Reads the rendered screen, not the canvas data. Screen y counts up from the bottom while
    // image rows count down from the top, hence the flip: at height 800, y = 0 is row 799. An
    // empty result means that no frame could be read or the point lies outside it.
    auto shown = [&] {
        const auto frame = platform::ReadFramePixelsNow();
        return frame ? frame->At(static_cast<int>(at.x), frame->height - 1 - static_cast<int>(at.y)) : std::nullopt;
    };
    const auto before = shown();
    ASSERT_TRUE(before);
    Input::InjectTouchDown(0, at);
    b->app->Step();
    EXPECT_EQ(shown(), before) << "the touch-down's frame";
    Input::InjectTouchUp(0);
    b->app->Step();
    EXPECT_NE(shown(), before) << "the lift's frame";
    EXPECT_EQ(shown(), b->PixelAt(x, y)) << "shows the filled colour";
}

TEST_F(PinchZoomTest, ATapOnTheOutlineOrDuringAFillChangesNothing) {
    Open();
    const auto mask = b->Canvas()->MaskPixels();
    std::pair<int, int> line{-1, -1};
    for (int x = 400; x < 1024 && line.first < 0; ++x) {
        // The mask holds four bytes a pixel in rows of 1024, and the fourth byte is the one
        // compared. For px = 400 in row 362 the index is (400 + 370688) * 4 + 3 = 1484355.
        auto at = [&](int px) { return mask[(static_cast<size_t>(px) + 362u * 1024u) * 4 + 3]; };
        // The neighbours on both sides must be outline too, so a tap that lands a pixel off after
        // rounding to the screen still hits the line.
        if (at(x) == 255 && at(x - 1) == 255 && at(x + 1) == 255) line = {x, 362};
    }
    ASSERT_GE(line.first, 0);
    const std::vector<uint8_t> before = Pixels();
    // The upload count is watched besides the pixels, as a fill that rewrote the same colours
    // would leave the bytes equal but still send the texture again. The check at the end covers
    // both taps.
    const int uploads = b->Canvas()->tex->UploadStats().uploads;
    b->TapPixel(line.first, line.second);
    EXPECT_EQ(before, Pixels()) << "a tap on the outline";

    // Puts the canvas in the state it has during a fill, without having to time a tap against a
    // real one.
    b->Canvas()->floodFillDrawn = true;
    const auto [x, y] = b->InsidePixelNear(512, 650);
    b->TapPixel(x, y);
    EXPECT_EQ(before, Pixels()) << "a tap while a fill runs";
    EXPECT_EQ(uploads, b->Canvas()->tex->UploadStats().uploads);
}

// ---------------------------------------------------------------------------------------------
// A live window resize: each new shape re-fits the page with its aspect, and a tap on a region fills
// that region (the hit-test quad follows what is drawn).

TEST_F(PinchZoomTest, AfterEachWindowResizeThePageKeepsItsAspectAndATapFillsTheRegionUnderIt) {
    // The sizes cover both ways of fitting: 1024 x 768 (1.33) fits to the width, 1360 x 560 (2.43)
    // and 2400 x 1080 (2.22) to the height. Each case taps a different region, because the fills
    // pile up in the one app that is resized.
    struct Case {
        int width, height;
        int x, y;  // a colour-layer pixel inside a small region: the clouds and the sun of the garden
        const char* region;
    } cases[] = {
        {1024, 768, 413, 632, "the left cloud"},
        {1360, 560, 826, 652, "the right cloud"},
        {2400, 1080, 107, 624, "the sun"},
    };
    auto drawnAspect = [this] {
        const auto corners = UiLayout::WorldCorners(canvasObject);
        // The ratio of the two sides that meet at the first corner. The window's size cancels out,
        // leaving just the shape.
        return glm::distance(corners[0], corners[3]) / glm::distance(corners[0], corners[1]);
    };
    // The shape a screen opened at each size has.
    std::vector<float> freshAspect;
    // The reference shapes come first, each from an app opened at that size. The loop below then
    // takes a single app through the same sizes, so a layout that carried something over from the
    // previous size would differ from its reference.
    for (const Case& c : cases) {
        BucketOptions size;
        size.width = c.width;
        size.height = c.height;
        ASSERT_NO_FATAL_FAILURE(Open(size));
        freshAspect.push_back(drawnAspect());
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + c.region);
        b->app->app().ResizeWindow(c.width, c.height);
        b->app->Step(2);
        ASSERT_EQ(platform::Screen::width(), c.width);
        ASSERT_EQ(platform::Screen::height(), c.height);
        EXPECT_NEAR(drawnAspect(), freshAspect[i], 0.002f) << "the page keeps the shape it has when opened at this size";

        const auto [x, y] = b->InsidePixelNear(c.x, c.y);
        ASSERT_EQ(b->PixelAt(x, y), kWhite);
        // The screen point is worked out after the resize, and the same point is used for the tap
        // and for reading the rendered frame, which ties the hit test to what is drawn.
        const Vector2 at = b->ScreenOf(x, y);
        b->MouseTap(at);
        const platform::Color32 filled = b->PixelAt(x, y);
        EXPECT_NE(filled, kWhite) << "the tapped region took the colour";
        b->app->Step();
        const auto frame = platform::ReadFramePixelsNow();
        ASSERT_TRUE(frame);
        const auto shown = frame->At(static_cast<int>(at.x), c.height - 1 - static_cast<int>(at.y));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(testing::Near(*shown, filled, 8))
            << "on screen " << testing::ToText(*shown) << ", filled " << testing::ToText(filled);
    }
}

// ---------------------------------------------------------------------------------------------
// Fitting: wide screens fit the page to the height, others (1.61 included) to the width; a banner
// notice re-lays the wide layout only.

TEST_F(PinchZoomTest, FittingFollowsTheAspectAndTheBannerNotice) {
    struct Case {
        int width, height;
        bool banner;
    };
    // The aspects are 1.5, 1.61 and 1.78. The middle one divides to exactly the float 1.61f, and
    // since the comparison is a strict "greater than", it belongs to the fit to the width.
    const std::vector<Case> cases = {{1200, 800, false}, {1288, 800, false}, {1424, 800, false},
                                     {1200, 800, true},  {1288, 800, true},  {1424, 800, true}};
    constexpr float W = 1024, H = 724;
    for (const Case& c : cases) {
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        SCOPED_TRACE("aspect " + std::to_string(aspect) + (c.banner ? " with a banner" : " without a banner"));
        BucketOptions o;
        o.width = c.width;
        o.height = c.height;
        Open(o);
        // Calls the handler directly, so the layout is checked apart from the advertising code and
        // its timing.
        if (c.banner) zoom->AdManager_onBannerLoaded(true);
        const platform::Rect area = UiLayout::LocalRect(frame->Parent());
        const platform::Rect canvas = UiLayout::LocalRect(canvasObject);
        const platform::UiRect& f = *frame->Rect();
        if (aspect > PinchZoom::kWideAspect) {
            // With an area 724 high, the page would be 1024 wide; taking 80 off each dimension
            // gives a canvas of 944 x 644 in a frame 1024 wide.
            const float canvasWidth = area.height * W / H - 80;
            if (!c.banner) {
                EXPECT_NEAR(canvasWidth, canvas.width, 0.01f);
                EXPECT_NEAR(area.height - 80, canvas.height, 0.01f);
                EXPECT_NEAR(canvasWidth + 80, f.sizeDelta.x, 0.01f);
                EXPECT_NEAR(0, f.sizeDelta.y, 0.01f);
                EXPECT_NEAR(0, f.anchoredPosition.y, 0.01f);
            } else {
                // The frame grows by the banner offset (30) downwards, the canvas re-fitted in it.
                EXPECT_NEAR(canvasWidth + 80, f.sizeDelta.x, 0.01f);
                EXPECT_NEAR(30, f.sizeDelta.y, 0.01f);
                // The frame grows about its centre, so moving it down by half of the 30 keeps its
                // top edge in place and puts the whole growth at the bottom. The canvas height
                // follows as area + 30 - 80, which is area - 50. For an area 724 high that is 674,
                // and the width is 674 * 1024 / 724 + 40, about 993.3.
                EXPECT_NEAR(-15, f.anchoredPosition.y, 0.01f);
                EXPECT_NEAR(area.height - 50, canvas.height, 0.01f);
                EXPECT_NEAR((area.height - 50) * W / H + 40, canvas.width, 0.01f);
                EXPECT_NEAR(-15, zoom->initialPosition.y, 0.01f);
            }
        } else {
            // The same figures hold with and without a banner. An area 1024 wide gives a canvas
            // height of 724 - 80 = 644, a frame width of 644 * 1024 / 724 + 90, about 1000.9, and
            // so a canvas about 920.9 wide.
            EXPECT_NEAR(f.sizeDelta.x - 80, canvas.width, 0.01f);
            EXPECT_NEAR(area.width * H / W - 80, canvas.height, 0.01f);
            EXPECT_NEAR((area.width * H / W - 80) * W / H + 90, f.sizeDelta.x, 0.01f);
            EXPECT_NEAR(0, f.sizeDelta.y, 0.01f);
            EXPECT_NEAR(0, f.anchoredPosition.y, 0.01f);
            EXPECT_NEAR(0, zoom->initialPosition.y, 0.01f);
        }
        // The notice is remembered in the narrow layouts too, although it changes nothing in their
        // sizes.
        EXPECT_EQ(c.banner, zoom->isBannerLoaded);
    }
}

TEST_F(PinchZoomTest, TheHouseBannerReachesTheFittingThroughTheAdvertisingSeam) {
    BucketOptions o;
    o.width = 1424;
    o.height = 800;
    o.ads = "house";
    Open(o);
    EXPECT_FALSE(zoom->isBannerLoaded);
    b->app->RunFor(1.0f);  // the banner is asked for at 1.5 s; its notice comes a frame later
    EXPECT_TRUE(zoom->isBannerLoaded);
    // The layout value offsetForAds is -30, while the offset in use is positive: it is the height
    // added to the frame.
    EXPECT_NEAR(30, zoom->offset, 0.01f);
    EXPECT_NEAR(30, frame->Rect()->sizeDelta.y, 0.01f);
    // Taps still land where the re-fitted canvas is drawn.
    const auto [x, y] = b->InsidePixelNear(512, 650);
    b->TapPixel(x, y);
    EXPECT_NE(kWhite, b->PixelAt(x, y));
}

TEST_F(PinchZoomTest, ABannerNoticeWithFalseKeepsTheBannerLayoutBranch) {
    BucketOptions o;
    o.width = 1424;
    o.height = 800;
    Open(o);
    zoom->AdManager_onBannerLoaded(true);
    zoom->AdManager_onBannerLoaded(false);
    // The flag stays set after a notice of false and just the offset returns to 0. Half of a zero
    // offset is also 0, which puts the fitted position back at the centre.
    EXPECT_TRUE(zoom->isBannerLoaded);
    EXPECT_EQ(0, zoom->offset);
    EXPECT_EQ(Vector3(0), zoom->initialPosition);
}

// ---------------------------------------------------------------------------------------------
// Pinch.

TEST_F(PinchZoomTest, APinchStaysWithinItsScaleAndPositionLimits) {
    Open();
    const Vector2 centre = CanvasCentre() + Vector2(120, 60);
    TwoFingersDown(centre, 100);
    EXPECT_FALSE(ResetShown());
    float gap = 100;
    // The gap grows from 100 to 1700, far beyond what the largest scale needs, so the later steps
    // push against the limit.
    for (int i = 0; i < 40; ++i) {
        gap += 40;
        SpreadTo(centre, gap);
        ASSERT_LE(Scale(), zoom->scaleMax);
        // Half of the width that the zoom adds: a frame 1000 wide at scale 1.5 may move 250 either
        // way, and at scale 1 not at all. The vertical limit uses the width as well. The small
        // addition allows for float rounding.
        const float bound = frame->Rect()->sizeDelta.x * 0.5f * (Scale() - 1) + 1e-3f;
        ASSERT_LE(std::abs(Position().x), bound) << "step " << i;
        ASSERT_LE(std::abs(Position().y), bound) << "step " << i;
    }
    EXPECT_FLOAT_EQ(zoom->scaleMax, Scale());
    EXPECT_TRUE(ResetShown());
    EXPECT_FALSE(b->Canvas()->drawIntended) << "no tap can fill after a pinch began";

    // From 1700 the gap shrinks by 40 a step and reaches exactly 20 after 42 steps, so the loop
    // ends before its 60. That is narrower than the 100 the pinch began with, which presses the
    // scale against its lower limit of 1.
    for (int i = 0; i < 60 && gap > 20; ++i) {
        gap -= 40;
        SpreadTo(centre, std::max(gap, 20.0f));
        ASSERT_GE(Scale(), 1.0f);
    }
    FingersUp();
    EXPECT_FLOAT_EQ(1, Scale()) << "pinched all the way back";
    EXPECT_EQ(Vector2(0), Position());
    EXPECT_FALSE(ResetShown()) << "the snap back hides the reset button";
}

// The snap back is for zooming out: a slow pinch about the page's centre must still zoom in.
TEST_F(PinchZoomTest, ASlowPinchAboutTheCentreZoomsIn) {
    Open();
    TwoFingersDown(CanvasCentre(), 100);
    // Steps of 4 pixels keep the first frames below the snap scale of 1.15 with the page near the
    // centre. If the snap also ran while zooming in, each of those frames would be undone and the
    // scale would never get away from 1.
    for (int gap = 104; gap <= 300; gap += 4) SpreadTo(CanvasCentre(), static_cast<float>(gap));
    EXPECT_GT(Scale(), 1.5f);
    FingersUp();
}

TEST_F(PinchZoomTest, APinchKeepsThePointBetweenTheFingersInPlace) {
    Open();
    const Vector2 centre = CanvasCentre() + Vector2(60, 30);
    TwoFingersDown(centre, 100);
    const Vector3 under = CanvasPointUnder(centre);
    SpreadTo(centre, 160);
    // Beyond the snap scale, so the page is where the pinch put it. The position limit does not
    // interfere either: holding a point at distance d from the centre takes a shift of d * (scale
    // - 1), and the limit is half the width * (scale - 1), which is larger for a point this close
    // to the middle.
    ASSERT_GT(Scale(), 1.15f);
    const Vector2 now = OnScreen(under);
    EXPECT_NEAR(centre.x, now.x, 1.0f);
    EXPECT_NEAR(centre.y, now.y, 1.0f);
    FingersUp();
}

TEST_F(PinchZoomTest, AlmostUnzoomedNearTheCentreSnapsBackLookingAtXOnly) {
    struct Case {
        float x, y, scale;
        bool snaps;
    };
    // In order: x = 12 is too far out; x = 9 snaps; y = 40 is ignored and a scale of exactly 1.15
    // still counts; 1.2 is too large; x = -10 is just out, as the distance must be less than 10.
    const std::vector<Case> cases = {
        {12, 0, 1.1f, false}, {9, 0, 1.1f, true}, {-9, 40, 1.15f, true}, {0, 0, 1.2f, false}, {-10, 0, 1.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " scale " + std::to_string(c.scale));
        Open();
        TwoFingersDown(CanvasCentre(), 200);
        // Scale and position are set by hand while two fingers are down, which reaches the exact
        // limits that moving the fingers could only approach.
        frame->transform.localScale = {c.scale, c.scale, 1};
        zoom->SetFrameLocalPosition({c.x, c.y, 0});
        b->app->Step();  // a pinch frame with the fingers still: nothing moves, the snap test runs
        if (c.snaps) {
            EXPECT_FLOAT_EQ(1, Scale());
            EXPECT_EQ(Vector2(0), Position());
        } else {
            EXPECT_FLOAT_EQ(c.scale, Scale());
            EXPECT_EQ(Vector2(c.x, c.y), Position());
        }
        FingersUp();
    }
}

// ---------------------------------------------------------------------------------------------
// Desktop: the wheel and the right button.

TEST_F(PinchZoomTest, TheWheelZoomsAboutTheCursorWithinTheSameLimits) {
    Open();
    const Vector2 cursor = CanvasCentre() + Vector2(150, -80);
    Input::InjectMouseMove(cursor);
    // The cursor's move gets a frame of its own before the wheel turns, so the zoom has a settled
    // cursor position to work about.
    b->app->Step();
    const Vector3 under = CanvasPointUnder(cursor);
    Input::InjectScroll(1);
    b->app->Step();
    // One step gives 1.1, which is below the snap scale, so this also shows that zooming in with
    // the wheel does not snap back.
    EXPECT_NEAR(zoom->wheelZoomStep, Scale(), 1e-4f);
    EXPECT_TRUE(ResetShown());
    const Vector2 now = OnScreen(under);
    EXPECT_NEAR(cursor.x, now.x, 1.0f) << "the point under the cursor stays under it";
    EXPECT_NEAR(cursor.y, now.y, 1.0f);

    // Fifteen steps are enough to pass the largest scale, 1.1^14 being about 3.80 and 1.1^15 about
    // 4.18. The rest check that it holds at 4.
    for (int i = 0; i < 30; ++i) {
        Input::InjectScroll(1);
        b->app->Step();
        const float bound = frame->Rect()->sizeDelta.x * 0.5f * (Scale() - 1) + 1e-3f;
        ASSERT_LE(std::abs(Position().x), bound);
    }
    EXPECT_FLOAT_EQ(zoom->scaleMax, Scale());

    for (int i = 0; i < 40; ++i) {
        Input::InjectScroll(-1);
        b->app->Step();
    }
    EXPECT_FLOAT_EQ(1, Scale());
    EXPECT_EQ(Vector2(0), Position()) << "zooming all the way out snaps back";
    EXPECT_FALSE(ResetShown());
}

// Zoomed in, the page uses the whole area between the control columns (wider and taller than the
// fitted page), clear of the tool buttons at every aspect; a tap outside that area (where the page
// goes on under the clip) fills nothing.
TEST_F(PinchZoomTest, TheZoomedPageUsesTheAreaBetweenTheControls) {
    // The aspects run from 1.33, which fits to the width, to 2.33, which fits to the height.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{2048, 1536}, std::pair{2520, 1080}}) {
        BucketOptions o;
        o.width = w;
        o.height = h;
        Open(o);
        const auto corners = UiLayout::WorldCorners(canvasObject);
        // Taken before zooming, since the canvas corners move out with the scale.
        const platform::Rect fitted{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        platform::SceneObject* area = platform::FindObject("CanvasArea");
        ASSERT_NE(area, nullptr);
        auto* mask = area->GetComponent<platform::RectMask>();
        ASSERT_NE(mask, nullptr);
        Input::InjectMouseMove(CanvasCentre());
        b->app->Step();
        for (int i = 0; i < 30; ++i) {
            Input::InjectScroll(1);
            b->app->Step();
        }
        ASSERT_FLOAT_EQ(zoom->scaleMax, Scale());
        EXPECT_FALSE(mask->screenRect) << "the clip is the area's own rectangle";
        const auto ac = UiLayout::WorldCorners(area);
        const platform::Rect window{ac[0].x, ac[0].y, ac[2].x - ac[0].x, ac[2].y - ac[0].y};
        // The sides must be strictly wider than the fitted page, while the top edge may coincide
        // with it.
        EXPECT_LT(window.x, fitted.x) << w << "x" << h;
        EXPECT_GT(window.x + window.width, fitted.x + fitted.width) << w << "x" << h;
        EXPECT_GE(window.y + window.height, fitted.y + fitted.height) << w << "x" << h;
        for (const char* name :
             {"Button_Back", "Button_Clear", "Button_Share", "Button_Setting", "Button_Undo", "Button_Redo", "PaletteButton"}) {
            platform::SceneObject* button = platform::FindObject(name);
            ASSERT_NE(button, nullptr) << name;
            const auto bc = UiLayout::WorldCorners(button);
            // Two upright rectangles are apart when one lies wholly to the left, right, below or
            // above the other. Edges that just touch count as apart.
            const bool apart = bc[2].x <= window.x || bc[0].x >= window.x + window.width || bc[2].y <= window.y ||
                               bc[0].y >= window.y + window.height;
            EXPECT_TRUE(apart) << name << " overlaps the page area at " << w << "x" << h;
        }
        const std::vector<uint8_t> before = Pixels();
        // Screen y grows upwards, so this point is 6 pixels under the window's lower edge. At full
        // zoom the page reaches past that edge, so it is the clip that must turn the tap away.
        b->MouseTap({window.x + window.width * 0.5f, window.y - 6});
        EXPECT_EQ(before, Pixels()) << "a tap outside the area reached the zoomed page at " << w << "x" << h;
    }
}

TEST_F(PinchZoomTest, ARightButtonDragMovesTheZoomedPageAndNotTheFittedOne) {
    Open();
    const Vector2 start = CanvasCentre();
    auto rightDrag = [&](Vector2 by) {
        Input::InjectMouseMove(start);
        b->app->Step();
        Input::InjectMouseButton(platform::MouseButton::Right, true);
        b->app->Step();
        // The pointer travels in two frames, so the page has to add up partial moves and not just
        // jump once.
        Input::InjectMouseMove(start + by * 0.5f);
        b->app->Step();
        Input::InjectMouseMove(start + by);
        b->app->Step();
        Input::InjectMouseButton(platform::MouseButton::Right, false);
        b->app->Step();
    };
    const std::vector<uint8_t> before = Pixels();
    rightDrag({60, 40});
    EXPECT_EQ(Vector2(0), Position()) << "at scale 1 the page cannot move";
    EXPECT_EQ(before, Pixels()) << "a right-button drag never fills";

    Input::InjectMouseMove(start);
    b->app->Step();
    // Eight steps zoom to about 2.14 (1.1^8), which leaves ample room for a move of 60 by 40
    // before the limit.
    for (int i = 0; i < 8; ++i) {
        Input::InjectScroll(1);
        b->app->Step();
    }
    const Vector3 origin = CanvasPointUnder(start);
    const Vector2 was = OnScreen(origin);
    rightDrag({60, 40});
    const Vector2 moved = OnScreen(origin) - was;
    EXPECT_NEAR(60, moved.x, 1.0f);
    EXPECT_NEAR(40, moved.y, 1.0f);

    // Much farther than the page may go, so it must stop exactly at the limit, on the positive
    // side.
    rightDrag({5000, 0});
    const float bound = frame->Rect()->sizeDelta.x * 0.5f * (Scale() - 1);
    EXPECT_NEAR(bound, Position().x, 1e-3f) << "held at the position limit";
}

// The left button pans too once it has moved past the tap distance, so it never fills; the middle
// button pans at once, as the right one does.
TEST_F(PinchZoomTest, LeftAndMiddleButtonDragsPanTheZoomedPageAndNeverFill) {
    for (platform::MouseButton button : {platform::MouseButton::Left, platform::MouseButton::Middle}) {
        SCOPED_TRACE(button == platform::MouseButton::Left ? "left" : "middle");
        Open();
        const Vector2 start = CanvasCentre() + Vector2(-40, 30);
        auto drag = [&](Vector2 by) {
            Input::InjectMouseMove(start);
            b->app->Step();
            Input::InjectMouseButton(button, true);
            b->app->Step();
            // The first of the four moves is (20, -12.5), about 23.6 pixels long and so already
            // past the tap distance of 10.
            for (int i = 1; i <= 4; ++i) {
                Input::InjectMouseMove(start + by * (static_cast<float>(i) / 4));
                b->app->Step();
            }
            Input::InjectMouseButton(button, false);
            b->app->Step(2);
        };
        const std::vector<uint8_t> before = Pixels();
        drag({80, -50});
        EXPECT_EQ(Vector2(0), Position()) << "at scale 1 the page cannot move";
        EXPECT_FALSE(ResetShown());
        Input::InjectMouseMove(start);
        b->app->Step();
        for (int i = 0; i < 8; ++i) {
            Input::InjectScroll(1);
            b->app->Step();
        }
        const Vector3 grabbed = CanvasPointUnder(start);
        drag({80, -50});
        const Vector2 now = OnScreen(grabbed);
        // The full 80 pixels are expected, so the part of a left-button drag that passes before it
        // counts as a pan must not be lost.
        EXPECT_NEAR(start.x + 80, now.x, 1.0f) << "the page follows the pointer";
        EXPECT_NEAR(start.y - 50, now.y, 1.0f);
        // The snapshot dates from before both drags, so this covers the one at scale 1 as well as
        // the zoomed one.
        EXPECT_EQ(before, Pixels()) << "a drag never fills";
    }
}

TEST_F(PinchZoomTest, TheResetButtonBringsBackTheFittedLayout) {
    Open();
    // The cursor is off the centre so that the zoom also shifts the page; otherwise the position
    // would be 0 already and the reset would prove nothing about it.
    Input::InjectMouseMove(CanvasCentre() + Vector2(200, 0));
    b->app->Step();
    for (int i = 0; i < 8; ++i) {
        Input::InjectScroll(1);
        b->app->Step();
    }
    ASSERT_TRUE(ResetShown());
    ASSERT_NE(Vector2(0), Position());
    auto* button = zoom->resetCanvasButton->GetComponent<platform::Button>();
    ASSERT_NE(button, nullptr);
    // Runs the listeners attached to the button in the scene, which checks the wiring and not just
    // the reset method.
    button->onClick.Invoke();
    EXPECT_FLOAT_EQ(1, Scale());
    EXPECT_EQ(Vector2(0), Position());
    EXPECT_FALSE(ResetShown());
}

// ---------------------------------------------------------------------------------------------
// Tutorial.

TEST_F(PinchZoomTest, TheFirstPaintingScreenEverOpenedShowsTheTutorialOnce) {
    BucketOptions o;
    o.withGameController = true;
    b.reset();
    b = std::make_unique<BucketApp>(o);
    // The key has to go after the app is built and before the painting screen loads, which is why
    // Open, doing both in one call, is not used.
    platform::StoredSettings::DeleteKey(PinchZoom::kTutorialKey);
    b->LoadBucket();
    EXPECT_NE(platform::FindObject("HelpPopUp"), nullptr);
    EXPECT_TRUE(platform::StoredSettings::HasKey(PinchZoom::kTutorialKey));

    platform::Destroy(platform::FindObject("HelpPopUp"));
    // The pop-up and its global flag are both cleared, so that on the second visit the stored key
    // alone can hold the tutorial back.
    GlobalVariables::isPopUpOpen = false;
    b->app->LoadScene("5.Bucket");
    // The scene is left to run for a while before looking, because a pop-up that opens with a
    // delay would be missed right after loading.
    b->app->RunFor(0.65f);
    EXPECT_EQ(platform::FindObject("HelpPopUp"), nullptr) << "the stored key keeps it from showing again";
}

}  // namespace
}  // namespace huebloom
