/*
 * Drives the pixel painting screen as a user would and checks the outcome in the painted texture,
 * the save file, the log and the scene. A test builds a PixelApp, puts a replacement picture, save
 * file or blocked folder in place if it needs one, and then calls Open, since the screen sets
 * itself up from them. Injected input is followed by a stepped frame that reads it, so touches and
 * steps alternate. Saving, pausing, undo and sharing are partly reached by direct calls on the
 * PixelPaint object. Cells count from the bottom left, and the star's 13 x 14 grid supplies many
 * of the expected numbers.
 */
#include "pixel/PixelPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "pixel/HoldRing.h"
#include "pixel/PixelColorToggleController.h"
#include "pixel/PixelTestSupport.h"
#include "platform/media/codecs.h"
#include "platform/render/screenshot.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/toggle.h"
#include "platform/ui/uilayout.h"
#include "shell/GameController.h"
#include "shell/MirrorMenu.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::Color32;
using platform::Input;
using testing::kWhite;
using testing::PixelApp;
using testing::PixelOptions;

// The star (picture 2, 13 x 14): its palette in first-texel order starts white, then the outline.
constexpr int kStar = 2;

// Gives null when the list is absent or i is past its last child, so a loop can use the null as
// its end. A negative i is not checked for.
platform::SceneObject* PaletteEntry(int i) {
    platform::SceneObject* list = platform::FindObject("PaletteContent");
    return list && i < list->ChildCount() ? list->Child(i) : nullptr;
}

// Builds the exact text of a saved white page, for comparing whole files. The first entry gets no
// comma before it, so two cells give {"colorsToSave":["FFFFFFFF","FFFFFFFF"]}.
std::string AllWhiteSave(int cells) {
    std::string s = "{\"colorsToSave\":[";
    for (int i = 0; i < cells; ++i) s += std::string(i ? "," : "") + "\"FFFFFFFF\"";
    return s + "]}";
}

TEST(PixelPaint, TheFirstVisitIsWhiteWithThePicturesPaletteAndTheSecondColourChosen) {
    PixelApp p;
    p.Open();
    PixelPaint* paint = p.Paint();
    ASSERT_NE(paint, nullptr);
    ASSERT_TRUE(paint->Ready());
    EXPECT_EQ(13, paint->width);
    EXPECT_EQ(14, paint->height);
    for (const Color32& c : paint->texture->GetPixels32()) ASSERT_EQ(kWhite, c);

    // The palette: the star's distinct colours in the order of the texels, bottom row first.
    std::vector<Color32> distinct;
    // The linear search keeps colours in the order they first appear. A sorted set would lose that
    // order, and the comparisons by index below depend on it.
    for (const Color32& c : GlobalVariables::pixelImageMaterial->MainTexture()->GetPixels32())
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    // This has to stop the test on a mismatch, because the loops below use the count to index both
    // the colours and the palette entries.
    ASSERT_EQ(distinct.size(), ColorCode::colorsForPixelArt.size());
    for (size_t i = 0; i < distinct.size(); ++i) {
        EXPECT_TRUE(PaletteEntry(static_cast<int>(i))->ActiveSelf());
        EXPECT_EQ(distinct[i],
                  Color32::From(PaletteEntry(static_cast<int>(i))->GetComponent<PixelColorToggleController>()->Color));
    }
    // The star has fewer colours than the palette has entries, so the entry one past the last
    // colour exists and can be dereferenced.
    EXPECT_FALSE(PaletteEntry(static_cast<int>(distinct.size()))->ActiveSelf()) << "entries beyond the colours stay hidden";

    // Entry 0 is white and would leave no trace on a fresh white page. Index 1 is the first colour
    // whose taps can be seen, and the other tests rely on that when they compare a painted cell
    // with white.
    EXPECT_EQ(distinct[1], Color32::From(paint->paintColor));
    p.app->Step();
    for (size_t i = 0; i < distinct.size(); ++i)
        EXPECT_EQ(i == 1, PaletteEntry(static_cast<int>(i))->GetComponent<platform::Toggle>()->IsOn()) << i;
}

TEST(PixelPaint, APictureWithATransparentBottomLeftCellHasTheTransparentEntryFirst) {
    PixelApp p;
    // The file lists cells column by column from the bottom, at entry x * height + y. With height
    // 2, entry 1 is cell (0,1), red, and entry 2 is cell (1,0), green. Texels run row by row
    // instead, so green comes before red in the palette.
    auto picture = PixelArtFile::Decode(R"({"width":2,"height":2,"c":["00000000","FF0000","00FF00","FF0000"]})", "t.json");
    auto material = std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured);
    material->SetMainTexture(PixelArtFile::ToTexture(*picture));
    // The picture and its grid size are replaced together and before Open, so the screen sets
    // itself up from this picture and not from the star.
    GlobalVariables::pixelImageMaterial = material;
    GridSizeHolder::gridSize = {2, 2};
    p.Open();
    // Texel order is row by row from the bottom: (0,0) clear, (1,0) green, (0,1) red.
    ASSERT_EQ(3u, ColorCode::colorsForPixelArt.size());
    EXPECT_EQ((Color32{0, 0, 0, 0}), Color32::From(ColorCode::colorsForPixelArt[0]));
    EXPECT_EQ((Color32{0, 255, 0, 255}), Color32::From(ColorCode::colorsForPixelArt[1]));
    EXPECT_EQ((Color32{255, 0, 0, 255}), Color32::From(ColorCode::colorsForPixelArt[2]));
}

TEST(PixelPaint, MoreColoursThanPaletteEntriesShowsTheFirstAndStillPaints) {
    PixelApp p;
    std::string text = R"({"width":20,"height":1,"c":[)";
    // Twenty reds from 0 to 190 in steps of 10, all different, so each one needs its own palette
    // entry. FormatCell writes the alpha as the last two digits; substr keeps the six digits of
    // red, green and blue.
    for (int i = 0; i < 20; ++i)
        text += std::string(i ? "," : "") + "\"" +
                PixelSaveFile::FormatCell({static_cast<uint8_t>(i * 10), 0, 0, 255}).substr(0, 6) + "\"";
    auto picture = PixelArtFile::Decode(text + "]}", "many.json");
    auto material = std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured);
    material->SetMainTexture(PixelArtFile::ToTexture(*picture));
    GlobalVariables::pixelImageMaterial = material;
    GridSizeHolder::gridSize = {20, 1};
    p.Open();
    EXPECT_TRUE(
        p.app->Log().Contains("The pixel picture has 20 colours but the palette only 18 entries; the last 2 are not offered"));
    // Index 17 is the last of the 18 entries, so the palette is filled to its end before colours
    // are dropped.
    EXPECT_TRUE(PaletteEntry(17)->ActiveSelf());
    // The tap uses the chosen second colour, red 1 * 10 = 10, and not the picture's own colour for
    // cell 5, which is red 50.
    p.TapCell(5, 0);
    EXPECT_EQ((Color32{10, 0, 0, 255}), p.Cell(5, 0));
}

TEST(PixelPaint, TextureCoordinatesGiveCellsAndTheFarEdgesBelongToTheLastCell) {
    PixelApp p;
    p.Open();
    PixelPaint* paint = p.Paint();
    // A 4 x 4 size makes the mapping easy to follow: u 0.74 gives 2.96 and so cell 2, and u 0.25
    // gives exactly 1, which belongs to cell 1. A coordinate of 1 gives 4, one past the end, and
    // has to be held at cell 3.
    paint->width = 4;
    paint->height = 4;
    const struct {
        float u, v;
        int x, y;
    } cases[] = {{0.74f, 0.1f, 2, 0}, {0, 0, 0, 0}, {0.25f, 0.5f, 1, 2}, {1, 1, 3, 3}, {1, 0.3f, 3, 1}};
    for (const auto& c : cases) EXPECT_EQ(platform::Vector2Int(c.x, c.y), paint->uv2PixelCoords(c.u, c.v)) << c.u << ", " << c.v;
}

TEST(PixelPaint, ATapPaintsItsCellUnlessSomethingElseHasThePointer) {
    const struct {
        const char* what;
        std::function<void(PixelApp&)> before;
        bool paints;
    } cases[] = {
        {"nothing in the way", [](PixelApp&) {}, true},
        {"a popup open", [](PixelApp&) { GlobalVariables::isPopUpOpen = true; }, false},
        {"a list being dragged", [](PixelApp&) { GlobalVariables::isScrolling = true; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PixelApp p;
        p.Open();
        // The obstacle is set up after Open and just before the tap, so the page itself opens
        // normally in all three cases.
        c.before(p);
        p.TapCell(3, 4);
        EXPECT_EQ(c.paints ? Color32::From(p.Paint()->paintColor) : kWhite, p.Cell(3, 4));
    }
    // Over a user-interface element (a palette entry) nothing is painted, even where the quad lies
    // underneath the element's rectangle.
    PixelApp p;
    p.Open();
    // Entry 0 is not the chosen colour, so comparing the paint colour afterwards also shows that
    // the press did not select the swatch.
    const platform::Color32 before = Color32::From(p.Paint()->paintColor);
    const auto corners = platform::UiLayout::WorldCorners(PaletteEntry(0));
    // Corners 0 and 2 are opposite each other, so their average is the middle of the entry.
    // Calling the handler directly gives it a pressed pointer at that spot without an injected
    // touch.
    p.Paint()->WhileMousePressed((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    // The whole page is checked because the cell that would lie beneath the entry is not worked
    // out here.
    for (const Color32& c : p.Paint()->texture->GetPixels32()) ASSERT_EQ(kWhite, c);
    EXPECT_EQ(before, Color32::From(p.Paint()->paintColor));
}

// The mirror chosen from the screen's own button: the tapped cell and its copies across the star's
// (13 x 14) middle lines are painted, one undo takes them all back, and off paints the one cell.
TEST(PixelPaint, AMirroredTapPaintsEveryMirroredCellAndOneUndoTakesThemBack) {
    // A copy lies at width - 1 - x or height - 1 - y: x 1 becomes 13 - 1 - 1 = 11, and y 2 becomes
    // 14 - 1 - 2 = 11. Vertical changes x and Horizontal changes y. Cell (1, 2) is on neither
    // middle line, so Both gives four separate cells.
    const struct {
        platform::MirrorKind kind;
        std::vector<platform::Vector2Int> painted;
    } cases[] = {
        {platform::MirrorKind::Off, {{1, 2}}},
        {platform::MirrorKind::Vertical, {{1, 2}, {11, 2}}},
        {platform::MirrorKind::Horizontal, {{1, 2}, {1, 11}}},
        {platform::MirrorKind::Both, {{1, 2}, {11, 2}, {1, 11}, {11, 11}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        PixelApp p;
        p.Open();
        auto* menu = GlobalVariables::FindObjectWithComponent<MirrorMenu>("Button_Mirror");
        ASSERT_NE(menu, nullptr);
        menu->Choose(c.kind);
        p.TapCell(1, 2);
        int painted = 0;
        // Each comparison adds 0 or 1. The total rules out extra painted cells, and the loop below
        // shows that the painted ones are in the right places.
        for (const Color32& cell : p.Paint()->texture->GetPixels32()) painted += cell != kWhite;
        EXPECT_EQ(painted, static_cast<int>(c.painted.size()));
        for (platform::Vector2Int cell : c.painted) EXPECT_NE(kWhite, p.Cell(cell.x, cell.y)) << cell.x << "," << cell.y;
        // The tapped cell and its copies share one history entry. With an entry per cell, the
        // single Undo below would leave copies behind.
        EXPECT_EQ(p.Paint()->History().UndoCount(), 1u);
        p.Paint()->Undo();
        for (const Color32& cell : p.Paint()->texture->GetPixels32()) ASSERT_EQ(kWhite, cell);
    }
}

// The row of mirrors opens over the grid: the tap that chooses is the row's, never a cell's.
TEST(PixelPaint, TheTapThatChoosesAMirrorOverTheGridPaintsNothing) {
    PixelApp p;
    p.Open();
    auto* menu = GlobalVariables::FindObjectWithComponent<MirrorMenu>("Button_Mirror");
    ASSERT_NE(menu, nullptr);
    menu->Toggle();
    // The frame lets the opened row take its place before its choices are looked up and measured.
    p.app->Step();
    platform::SceneObject* both = platform::FindObject("Mirror_both");
    ASSERT_NE(both, nullptr);
    const auto corners = platform::UiLayout::WorldCorners(both);
    const platform::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    // Without this the test could pass for the wrong reason: a tap outside the drawing area paints
    // nothing anyway.
    ASSERT_TRUE(p.Camera()->SeesScreenPoint(at)) << "the choice lies over the drawing area";
    p.Tap(at);
    EXPECT_EQ(p.Paint()->mirror.kind, platform::MirrorKind::Both);
    EXPECT_FALSE(menu->IsOpen());
    for (const Color32& c : p.Paint()->texture->GetPixels32()) ASSERT_EQ(kWhite, c);
}

// A tap paints when the finger lifts (one that stays may still pinch or hold): that lift's own
// frame shows the cell on screen in the colour.
TEST(PixelPaint, TheFrameThatReadsATapsLiftShowsItsCell) {
    PixelApp p;
    p.Open();
    const platform::Vector2 at = p.CellOnScreen(3, 4);
    // Screen points count y up from the bottom while the frame's rows count down from the top, so
    // y is flipped: in a frame 720 high, y 100 reads row 719 - 100 = 619. A failed read gives an
    // empty optional, which equals no colour and so fails the checks.
    auto shown = [&] {
        const auto frame = platform::ReadFramePixelsNow();
        return frame ? frame->At(static_cast<int>(at.x), frame->height - 1 - static_cast<int>(at.y)) : std::nullopt;
    };
    // One frame is stepped for the touch-down and one for the lift, with a read after each, so a
    // colour that arrived a frame late would be noticed.
    Input::InjectTouchDown(0, at);
    p.app->Step();
    EXPECT_EQ(shown(), kWhite) << "the touch-down's frame";
    Input::InjectTouchUp(0);
    p.app->Step();
    EXPECT_EQ(shown(), Color32::From(p.Paint()->paintColor)) << "the lift's frame";
}

// Zoomed in fully, the grid reaches past its drawing area towards the palette: the camera draws
// only inside the area, and a tap on a cell hidden outside it paints nothing while one inside does.
TEST(PixelPaint, ZoomedInCellsOutsideTheDrawingAreaAreHiddenAndTapsThereDoNotPaint) {
    PixelApp p;
    p.Open();
    platform::Camera* camera = p.Camera();
    // A smaller orthographic size shows less of the scene, so the minimum is the closest zoom. A
    // frame then runs before the camera's scissor is read.
    camera->orthographicSize = p.CameraController()->minZoom;
    p.app->Step();
    platform::SceneObject* area = platform::FindObject("Canvas")->FindChild("SafeArea/DrawingArea");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(camera->scissor);
    const auto corners = platform::UiLayout::WorldCorners(area);
    // Corner 0 is the bottom left and corner 2 the top right. One pixel of tolerance allows for
    // rounding between the layout and the scissor rectangle.
    EXPECT_NEAR(corners[0].x, camera->scissor->x, 1);
    EXPECT_NEAR(corners[2].x, camera->scissor->Max().x, 1);
    // The loop ends at the null that PaletteEntry returns past the last child, so hidden entries
    // are measured as well.
    for (int i = 0; PaletteEntry(i); ++i)
        EXPECT_LE(platform::UiLayout::WorldCorners(PaletteEntry(i)->Child(0))[2].x, camera->scissor->x)
            << "the area starts right of swatch " << i;

    // A row whose first cell is hidden where no swatch or button lies over it.
    int row = p.Paint()->height / 2;
    while (row > 0 && platform::EventSystem::Raycast(p.CellOnScreen(0, row)).IsValid()) --row;
    const platform::Vector2 hidden = p.CellOnScreen(0, row);
    const platform::Vector2 shown = p.CellOnScreen(p.Paint()->width / 2, row);
    // These checks remove the other reasons for a tap to paint nothing: a point off the screen or
    // one covered by a button. The row search stops at row 0 even if that is still covered, so the
    // raycast has to be repeated here.
    ASSERT_GT(hidden.x, 0) << "the zoomed grid still starts on the screen";
    ASSERT_FALSE(camera->SeesScreenPoint(hidden));
    ASSERT_FALSE(platform::EventSystem::Raycast(hidden).IsValid()) << "no button lies over the hidden cell";
    p.Tap(hidden);
    EXPECT_EQ(kWhite, p.Cell(0, row));
    // The same row is tapped inside the area, which shows that painting still works at this zoom
    // and that only the hidden position stopped the first tap.
    p.Tap(shown);
    EXPECT_EQ(Color32::From(p.Paint()->paintColor), p.Cell(p.Paint()->width / 2, row));
}

TEST(PixelPaint, AHeldFingerDraggedOverFiveCellsPaintsAllFive) {
    PixelApp p;
    p.Open();
    Input::InjectTouchDown(0, p.CellOnScreen(2, 6));
    // The finger must rest until the hold is over before it moves; a swipe that starts earlier
    // does not paint.
    p.app->RunFor(0.7f);  // past the long press's hold time
    for (int x = 3; x <= 6; ++x) {
        Input::InjectTouchMove(0, p.CellOnScreen(x, 6));
        p.app->Step(2);
    }
    Input::InjectTouchUp(0);
    p.app->Step(2);
    const Color32 colour = Color32::From(p.Paint()->paintColor);
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(colour, p.Cell(x, 6)) << x;
    // The neighbours on both sides, 7 and 1, show that the stroke ends exactly at the first and
    // last cells touched.
    EXPECT_EQ(kWhite, p.Cell(7, 6));
    EXPECT_EQ(kWhite, p.Cell(1, 6));
}

TEST(PixelPaint, AFastSwipePaintsEveryCellItCrosses) {
    // 140 screen pixels a frame, about three cells of 46.5 px at 1280 x 720: across a row, and
    // along a diagonal from corner to corner, after a short hold.
    const struct {
        const char* what;
        platform::Vector2Int from, to;
    } cases[] = {{"a row", {0, 5}, {12, 5}}, {"a diagonal", {0, 0}, {12, 12}}, {"a slant", {1, 11}, {11, 2}}};
    for (const auto& c : cases) {
        PixelApp p;
        p.Open();
        // The cases use cell index 12 in both directions, so a smaller picture would put their
        // ends outside the grid.
        ASSERT_GE(p.Paint()->width, 13);
        ASSERT_GE(p.Paint()->height, 13);
        const platform::Vector2 a = p.CellOnScreen(c.from.x, c.from.y), b = p.CellOnScreen(c.to.x, c.to.y);
        Input::InjectTouchDown(0, a);
        p.app->RunFor(PixelPaint::kLongPressHold + 0.05f);
        // Rounding up keeps a move at 140 pixels or less. The row is 12 * 46.5 = 558 pixels long,
        // so it takes 4 moves of 139.5 pixels, each skipping over two whole cells that have to be
        // filled in between.
        const int steps = static_cast<int>(std::ceil(glm::distance(a, b) / 140.f));
        for (int i = 1; i <= steps; ++i) {
            Input::InjectTouchMove(0, a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            p.app->Step();
        }
        Input::InjectTouchUp(0);
        p.app->Step(2);
        // Every cell whose square the segment between the cell centres passes through.
        const Color32 colour = Color32::From(p.Paint()->paintColor);
        // Works in cell units, where the middle of cell (0, 5) is (0.5, 5.5), so the expected
        // cells do not depend on zoom or screen size.
        const platform::Vector2 ca{c.from.x + 0.5f, c.from.y + 0.5f}, cb{c.to.x + 0.5f, c.to.y + 0.5f};
        int crossed = 0, missed = 0;
        for (int y = 0; y < p.Paint()->height; ++y)
            for (int x = 0; x < p.Paint()->width; ++x) {
                bool on = false;
                for (int k = 0; k <= 4000 && !on; ++k) {
                    const platform::Vector2 q = ca + (cb - ca) * (static_cast<float>(k) / 4000.f);
                    // The 0.01 margin leaves out cells that the line only touches at an edge or
                    // corner. The diagonal passes exactly through corners, so just its 13 own
                    // cells count and not their neighbours.
                    on = q.x > x + 0.01f && q.x < x + 0.99f && q.y > y + 0.01f && q.y < y + 0.99f;
                }
                if (!on) continue;
                ++crossed;
                if (p.Cell(x, y) != colour) ++missed;
            }
        // Makes sure the sampling found a full line, since zero missed cells would mean nothing if
        // none were crossed. The row and the diagonal both cross 13.
        EXPECT_GT(crossed, 12) << c.what;
        EXPECT_EQ(missed, 0) << c.what << ": " << missed << " of " << crossed << " crossed cells left white";
    }
}

TEST(PixelPaint, ARingFillsUnderAHeldFingerAndASwipeWithoutTheHoldIsExplained) {
    PixelApp p;
    p.Open();
    // Looks the ring up anew each time and may give null, so the test asserts that it exists
    // before using it.
    const auto ring = [] {
        platform::SceneObject* o = platform::FindObject("HoldRing");
        return o ? o->GetComponent<HoldRing>() : nullptr;
    };
    // A ring without a fill image gives -1, which fails the comparison instead of dereferencing
    // null.
    const auto fill = [&] { return ring()->fill ? ring()->fill->fillAmount : -1.0f; };
    Input::InjectTouchDown(0, p.CellOnScreen(3, 3));
    p.app->RunFor(PixelPaint::kLongPressHold * 0.5f);
    ASSERT_NE(ring(), nullptr);
    EXPECT_TRUE(ring()->RingShown());
    EXPECT_NEAR(fill(), 0.5f, 0.15f) << "half the hold, half the ring";
    // Half the hold plus 0.6 of it makes 1.1 holds, just past the moment the press begins.
    p.app->RunFor(PixelPaint::kLongPressHold * 0.6f);
    EXPECT_FALSE(ring()->RingShown()) << "the press has begun: the finger paints";
    Input::InjectTouchUp(0);
    p.app->Step(2);
    EXPECT_FALSE(ring()->HintShown());

    // Straight into a swipe: nothing paints, and the hint says why.
    const Color32 before = p.Cell(7, 3);
    // The finger sets off after three frames, before the hold is over, so this counts as a swipe
    // and not as a painting press.
    Input::InjectTouchDown(0, p.CellOnScreen(5, 3));
    p.app->Step(3);
    for (int x = 6; x <= 9; ++x) {
        Input::InjectTouchMove(0, p.CellOnScreen(x, 3));
        p.app->Step();
    }
    Input::InjectTouchUp(0);
    p.app->Step(2);
    EXPECT_EQ(before, p.Cell(7, 3));
    EXPECT_TRUE(ring()->HintShown());
    p.app->RunFor(HoldRing::kHintSeconds + 0.1f);
    EXPECT_FALSE(ring()->HintShown()) << "the hint goes by itself";
}

TEST(PixelPaint, ALeftButtonDragPaintsLikeAHeldFingerAndEscapeAsksToLeave) {
    PixelOptions o;
    // The leave question is a popup, and the tests here that open popups ask for the game
    // controller.
    o.withGameController = true;
    PixelApp p(o);
    p.Open();
    Input::InjectMouseMove(p.CellOnScreen(1, 9));
    // The mouse needs no hold: dragging starts one frame after the button goes down, and the first
    // cell is still painted.
    Input::InjectMouseButton(platform::MouseButton::Left, true);
    p.app->Step();
    for (int x = 2; x <= 5; ++x) {
        Input::InjectMouseMove(p.CellOnScreen(x, 9));
        p.app->Step();
    }
    Input::InjectMouseButton(platform::MouseButton::Left, false);
    p.app->Step();
    // The pointer moves on after the release, so a button state left as pressed would paint cell
    // 8.
    Input::InjectMouseMove(p.CellOnScreen(8, 9));
    p.app->Step();
    const Color32 colour = Color32::From(p.Paint()->paintColor);
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(colour, p.Cell(x, 9)) << x;
    EXPECT_EQ(kWhite, p.Cell(8, 9)) << "moving without the button paints nothing";

    p.app->RunFor(1.7f);  // the screen's buttons react 2.1 s after it starts
    Input::InjectBack();
    p.app->RunFor(0.3f);
    EXPECT_NE(platform::FindObject("ExitPopUp"), nullptr);
}

TEST(PixelPaint, APaintedCellUploadsOnlyItsTexel) {
    PixelApp p;
    p.Open();
    // An extra frame passes before the count is taken, so uploads that belong to opening the page
    // are not charged to the tap.
    p.app->Step();
    const int64_t before = p.Paint()->texture->UploadStats().texelsUploaded;
    p.TapCell(4, 4);
    // The page has 13 * 14 = 182 texels. A difference of 1 shows that the tap sends its own texel
    // and not the whole texture.
    EXPECT_EQ(before + 1, p.Paint()->texture->UploadStats().texelsUploaded);
}

TEST(PixelPaint, LeavingSavesAndTheNextVisitRestoresEveryCell) {
    PixelApp p;
    p.Open();
    // The two opposite corners are the first and last entries of the save, 0 and 12 * 14 + 13 =
    // 181, so a swapped or shifted order would show.
    p.TapCell(0, 0);
    p.TapCell(12, 13);
    const Color32 painted = p.Cell(0, 0);
    // No save is asked for here; leaving the scene is what writes the file.
    p.app->LoadScene("3.DrawingMenu");
    const std::string text = p.SaveText(kStar);
    // Entry x * 14 + y of the 13 x 14 star: cell (0, 0) first, (12, 13) last, painted in the
    // star's second colour; every other cell white.
    std::string expected = R"({"colorsToSave":["3A3248FF")";
    // Indices 1 to 180 are the white entries between the two painted ends.
    for (int i = 1; i < 13 * 14 - 1; ++i) expected += R"(,"FFFFFFFF")";
    EXPECT_EQ(expected + R"(,"3A3248FF"]})", text);

    p.Open();
    EXPECT_EQ(painted, p.Cell(0, 0));
    EXPECT_EQ(painted, p.Cell(12, 13));
    EXPECT_EQ(kWhite, p.Cell(5, 5));
    EXPECT_FALSE(platform::Storage::Exists(PixelSaveFile::PathFor(0))) << "another picture has its own file";
}

TEST(PixelPaint, ClearingThenLeavingSavesAnAllWhitePage) {
    PixelApp p;
    p.Open();
    p.TapCell(1, 1);
    // The category is set by hand before the clear goes through ModeHooks, the route shared with
    // other kinds of painting.
    GlobalVariables::currentPaintCategory = "Pixel";
    ASSERT_TRUE(ModeHooks::Clear(PaintType::Pixel));
    p.app->LoadScene("3.DrawingMenu");
    // Clearing leaves a file full of white entries and does not remove it, so the next visit still
    // finds a save.
    EXPECT_EQ(AllWhiteSave(13 * 14), p.SaveText(kStar));
}

TEST(PixelPaint, TheClearDialogsYesWhitensThePage) {
    PixelOptions o;
    o.withGameController = true;
    PixelApp p(o);
    p.Open();
    p.TapCell(4, 4);
    // Confirms that there is paint to remove; otherwise a Yes button that did nothing would pass.
    ASSERT_NE(kWhite, p.Cell(4, 4));
    GameController::Instance->OpenPopUp("ClearPopUp");
    p.app->RunFor(0.5f);
    auto* yes = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes");
    ASSERT_NE(yes, nullptr);
    // Invoking the click directly makes the test independent of where the button stands on the
    // screen.
    yes->onClick.Invoke();
    p.app->RunFor(0.5f);
    for (const Color32& c : p.Paint()->texture->GetPixels32()) ASSERT_EQ(kWhite, c);
}

TEST(PixelPaint, ADamagedSaveStartsWhiteAndStaysUntilTheNextSave) {
    PixelApp p;
    platform::Storage::CreateFolder("Saves");
    // The first entry is a valid red and the second is not a string. One bad entry rejects the
    // whole file, so the red is not used either.
    ASSERT_TRUE(platform::Storage::WriteFileAtomic("Saves/2.json", std::string_view("{\"colorsToSave\":[\"FF0000FF\",true]}")));
    p.Open();
    EXPECT_TRUE(p.app->Log().Contains("Pixel save Saves/2.json is damaged (an entry is not a string); the page starts white"));
    for (const Color32& c : p.Paint()->texture->GetPixels32()) ASSERT_EQ(kWhite, c);
    // Loading must not write: the damaged text stays on disk unchanged while the page is open.
    // Leaving then replaces it with the white page, even though nothing was painted.
    EXPECT_EQ("{\"colorsToSave\":[\"FF0000FF\",true]}", p.SaveText(kStar));
    p.app->LoadScene("3.DrawingMenu");
    EXPECT_EQ(AllWhiteSave(13 * 14), p.SaveText(kStar));
}

TEST(PixelPaint, GoingToTheBackgroundSavesOnlyAChangedPage) {
    PixelApp p;
    p.Open();
    // OnPause(true) stands for going to the background. Unlike leaving the scene, it writes only
    // when there are unsaved changes.
    p.Paint()->OnPause(true);
    EXPECT_FALSE(platform::Storage::Exists("Saves/2.json")) << "nothing changed since it was loaded";
    p.TapCell(2, 2);
    p.Paint()->OnPause(true);
    EXPECT_NE(std::string::npos, p.SaveText(kStar).find("\"" + PixelSaveFile::FormatCell(p.Cell(2, 2)) + "\""));
    EXPECT_FALSE(p.Paint()->HasUnsavedChanges());
}

TEST(PixelPaint, AFailedWriteIsReportedAndKeepsTheOldFile) {
    PixelApp p;
    p.Open();
    p.TapCell(2, 2);
    // A good save first gives the failed one something to damage.
    ASSERT_TRUE(p.Paint()->SaveData());
    const std::string saved = p.SaveText(kStar);
    p.TapCell(3, 3);
    // The write breaks off after 10 bytes, part way through the text. The earlier file must
    // survive whole, so a partial write may not end up in its place.
    platform::Storage::FailNextWriteAfterBytesForTesting(10);
    EXPECT_FALSE(p.Paint()->SaveData());
    EXPECT_TRUE(p.app->Log().Contains("The pixel painting could not be saved: writing Saves/2.json"));
    EXPECT_EQ(saved, p.SaveText(kStar));
    // The page stays marked as changed after the failure, so a later pause still has something to
    // write.
    EXPECT_TRUE(p.Paint()->HasUnsavedChanges());
}

// A save that fails (here: a file where the save folder should be) is told in the message popup,
// the painting is what the page opens with on the next visit, and it is written once the way is clear.
TEST(PixelPaint, AFailedSaveIsToldAndThePaintingComesBackWhenThePageReopens) {
    PixelOptions o;
    o.withGameController = true;
    PixelApp p(o);
    const std::filesystem::path folder = p.app->DataDir() / PixelSaveFile::kFolder;
    // The folder has to go before a file can take its name. The unnamed stream closes at the end
    // of its statement, so the file is on disk before the screen opens.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    p.Open();
    p.TapCell(3, 4);
    const Color32 painted = p.Cell(3, 4);
    ASSERT_NE(kWhite, painted);
    // Opening the exit popup already tries to save, so the user hears of the failure before
    // leaving.
    GameController::Instance->OpenPopUp("ExitPopUp");
    p.app->RunFor(0.3f);
    EXPECT_NE(nullptr, platform::FindObject("Canvas")->FindChild("SimpleTextPopUp")) << "the user is told on the pixel screen";
    // rfind with position 0 matches only at the start and gives 0 there, so the message may go on
    // after this sentence.
    EXPECT_EQ(0u, GlobalVariables::popUpText.rfind("Your picture could not be saved: a file is in the way of its folder.", 0));
    p.app->LoadScene("3.DrawingMenu");  // as "Yes" does
    // The unsaved bytes are now kept by SaveKeeper under the picture's path, which outlives the
    // screen. The second Open shows the painting although no save file was written.
    EXPECT_TRUE(SaveKeeper::PendingBytes(PixelSaveFile::PathFor(kStar)));

    p.Open();
    EXPECT_EQ(painted, p.Cell(3, 4)) << "the page opens as it was left";

    std::filesystem::remove(folder);
    // With the blocking file gone, pausing the app makes SaveKeeper write what it holds. Nothing
    // may remain pending, and the text on disk must contain the painted cell.
    p.app->app().SetPaused(true);
    EXPECT_FALSE(SaveKeeper::HasPending());
    EXPECT_NE(std::string::npos, p.SaveText(kStar).find("\"" + PixelSaveFile::FormatCell(painted) + "\""));
}

TEST(PixelPaint, LeavingBeforeTheSetUpKeepsTheEarlierSave) {
    PixelApp p;
    platform::Storage::CreateFolder("Saves");
    const std::string earlier = "{\"colorsToSave\":[\"FF0000FF\"]}";
    ASSERT_TRUE(platform::Storage::WriteFileAtomic("Saves/2.json", std::string_view(earlier)));
    // Loads the scene directly because Open returns only when the page is ready. After 0.1 s the
    // set-up is not done, and a save at that point would replace the earlier painting with a page
    // that had not loaded it.
    p.app->LoadScene("6.Pixel");
    p.app->RunFor(0.1f);
    p.app->LoadScene("3.DrawingMenu");
    EXPECT_EQ(earlier, p.SaveText(kStar));
}

TEST(PixelPaint, SharingSavesFirstAndHandsOverASharp512PictureWithTheEvent) {
    PixelApp p;
    p.Open();
    p.TapCell(0, 0);
    // The recorders have to exist before the click so that they catch the share and its event.
    platform::ShareRecorder shares;
    platform::AnalyticsRecorder analytics;
    auto* share = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Share");
    ASSERT_NE(share, nullptr);
    share->onClick.Invoke();
    EXPECT_FALSE(p.SaveText(kStar).empty());
    ASSERT_EQ(1u, shares.Shares().size());
    ASSERT_EQ(1u, shares.Shares()[0].files.size());
    const platform::ShareFile& file = shares.Shares()[0].files[0];
    EXPECT_EQ("Art.jpg", file.name);
    auto picture = platform::DecodeImage(std::span<const uint8_t>(file.bytes), platform::RowOrder::BottomUp);
    ASSERT_TRUE(picture);
    EXPECT_EQ(512, picture->width);
    EXPECT_EQ(512, picture->height);
    // Cell (0, 0) covers about 39 x 36 pixels at the bottom-left; next to its edge the white starts.
    auto at = [&](int x, int y) {
        // Four bytes a pixel, with rows from the bottom as requested from the decoder, so (20, 18)
        // starts at byte (18 * 512 + 20) * 4 = 36944.
        const size_t i = (static_cast<size_t>(y) * 512 + static_cast<size_t>(x)) * 4;
        return Color32{picture->rgba[i], picture->rgba[i + 1], picture->rgba[i + 2], 255};
    };
    const Color32 painted = p.Cell(0, 0);
    // JPEG is lossy, so a channel may differ by up to 4. The 8-bit channels become int before the
    // subtraction, so a negative difference is handled by abs.
    auto near = [](Color32 a, Color32 b) {
        return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
    };
    // The first point is the middle of the cell and the second is close to its far corner. The
    // third, x 42, lies just beyond the edge at 512 / 13 = 39.4 and must already be white, which
    // smooth scaling would blur.
    EXPECT_TRUE(near(painted, at(20, 18)));
    EXPECT_TRUE(near(painted, at(36, 33)));
    EXPECT_TRUE(near(kWhite, at(42, 18)));
    EXPECT_TRUE(analytics.HasEvent("Share_Click", "Pixel_Share_Image"));
}

TEST(PixelPaint, ADesktopShareSaysWhereThePictureWent) {
    PixelOptions o;
    o.withGameController = true;
    PixelApp p(o);
    // Stays alive until the end of the test, so it covers the share and the notice that follows.
    testing::ExportingShares exporting;
    p.Open();
    p.TapCell(0, 0);
    p.Paint()->SharePixelArt();
    p.app->RunFor(0.3f);
    const std::optional<std::string> notice = testing::ExportingShares::Notice();
    ASSERT_TRUE(notice) << "the message popup is open";
    // Only the beginning is compared, because the folder named after it depends on the machine.
    EXPECT_EQ(notice->rfind("Your picture was saved as Art.jpg in\n", 0), 0u) << *notice;
}

TEST(PixelPaint, TheTutorialOpensOnTheFirstPaintingScreenEverAndOnlyThere) {
    PixelOptions first;
    first.tutorialSeen = false;
    first.withGameController = true;
    PixelApp p(first);
    p.Open();
    p.app->RunFor(1.5f);
    EXPECT_NE(platform::FindObject("HelpPopUp"), nullptr);
    // The key is stored while the help is still open, so closing it is not what marks it as seen.
    EXPECT_TRUE(platform::StoredSettings::HasKey(PixelPaint::kTutorialKey));
}

TEST(PixelPaint, WithTheGrownUpsGateOnSharingWaitsForTheRightAnswer) {
    PixelOptions o;
    o.withGameController = true;
    PixelApp p(o);
    p.Open();
    platform::ShareRecorder shares;
    GrownUpsGate::SetEnabled(true);
    // Fixes the gate's question; the same seed is passed to AnswerGrownUpsGate below so that it
    // can find the matching answer.
    GrownUpsGate::SetNextSeedForTesting(9);
    p.Paint()->SharePixelArt();
    p.app->Step();
    EXPECT_TRUE(shares.Shares().empty()) << "the gate comes first";
    ASSERT_TRUE(testing::AnswerGrownUpsGate(*p.app, 9));
    // The share is not asked for again: the right answer lets the waiting one continue, exactly
    // once.
    EXPECT_EQ(shares.Shares().size(), 1u);
}

// The palette, undo, redo and the number helper's button take a fingertip at every screen shape.
TEST(PixelLayout, EveryControlIsFingerSized) {
    testing::ExpectEveryControlFingerSized<testing::PixelOptions>([](const testing::PixelOptions& o) {
        // The helper calls this with the options of a screen shape and takes ownership of an app
        // that is already open on the pixel page.
        auto b = std::make_unique<PixelApp>(o);
        b->Open();
        return b;
    });
}

}  // namespace
}  // namespace huebloom
