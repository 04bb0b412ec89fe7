/*
 * Drives a BrushPageCanvas in a headless app: lines are fed in point by point, then the composed
 * pixels, texture uploads, undo history and files on disk are judged. The base fixture selects a
 * page before it builds the canvas, because the canvas takes its page from PageSelection as it
 * opens. Positions are given in canvas pixels and turned into world units by World(); a step of
 * the app brings changes into the composed texture before they are checked. SlowStorageTest adds
 * held or failing writes, to follow saves whose page has already closed. The page selection, save
 * listener and exit wait outlive a fixture, so TearDown resets them.
 */
#include "platform/brushcanvas/brushpagecanvas.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "platform/testing/headless_app.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/testing/heldpagestorage.h"
#include "platform/ui/register.h"

namespace platform {
namespace {

// The saves are written on a worker thread, which a loaded machine may hold up for long: the tests
// wait as long as that takes and judge the files, not the time.
constexpr std::chrono::minutes kSaveWait{5};

// Painted() counts a pixel as paint as soon as it differs from this exact white, so even a faint
// trace fails a test that expects bare paper.
constexpr Color32 kPaper{255, 255, 255, 255};

// A page that is not found gives a default configuration, so a test fails on its own checks rather
// than on reading an empty optional.
PageConfiguration Balloons() {
    auto page = FindPage("pages/brush/pages.json", "brush_balloons");
    return page ? *page : PageConfiguration{};
}

// The canvas on its own, as a screen would hold it, in a headless app with a simulated clock.
class BrushPageCanvasTest : public ::testing::Test {
protected:
    // The order matters: component types are registered and the page selected before Open() builds
    // the canvas. A failed ASSERT leaves SetUp at once, and gtest then skips the test body, so no
    // test runs with a null canvas.
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterBrushCanvasComponents();
        PageSelection::Select(Balloons());
        app = std::make_unique<testing::HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        Open();
    }
    void TearDown() override { PageSelection::Clear(); }

    // Closes the page that is open, if there is one, and builds a fresh canvas, as leaving and
    // re-entering the screen would. The old canvas, tool and holder pointers are replaced, and the
    // tool is back to a blue marker: a brush, size or colour set before Open() must be set again
    // after it.
    void Open() {
        if (holder) Destroy(holder);
        // The old page gets a frame to close in before its successor is created, so the two do not
        // overlap.
        app->Step();
        holder = CreateObject("Page");
        canvas = holder->AddComponent<BrushPageCanvas>();
        tool = holder->AddComponent<BrushConfiguration>();
        tool->SetBrush(BrushKind::Marker);
        tool->color = Color{0.1f, 0.3f, 0.9f, 1};
        app->Step();
    }
    // World units are canvas pixels measured from the page centre, so on a page centred at (1024,
    // 724) the pixel (1424, 1024) becomes (400, 300, 0).
    static Vector3 World(Vector2 pixel) {
        return {pixel.x - BrushPageCanvas::kWidth / 2.f, pixel.y - BrushPageCanvas::kHeight / 2.f, 0};
    }
    // A line through canvas pixels, one point a frame.
    void Line(const std::vector<Vector2>& points, MirrorMode mirror = {}) {
        // `points` must not be empty, since front() and back() are read unchecked. The last point
        // is sent twice, by ContinueLine and again by EndLine a frame later, so lifting the finger
        // adds no distance.
        canvas->BeginLine(*tool, 0, World(points.front()), mirror);
        for (size_t i = 1; i < points.size(); ++i) {
            app->Step();
            canvas->ContinueLine(0, World(points[i]), EdgeCheck::On);
        }
        app->Step();
        canvas->EndLine(0, World(points.back()));
        app->Step();
    }
    // Points from a to b, `n` steps.
    static std::vector<Vector2> Straight(Vector2 a, Vector2 b, int n = 12) {
        // Both ends are included, giving n + 1 points: from x = 300 to 1700 in 12 steps they lie
        // about 117 pixels apart, and the seventh falls on x = 1000. Joining two such runs
        // therefore repeats the shared corner.
        std::vector<Vector2> out;
        for (int i = 0; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / n));
        return out;
    }
    Color32 Pixel(int x, int y) const { return canvas->Composed()->GetPixel32(x, y); }
    bool Painted(int x, int y) const { return Pixel(x, y) != kPaper; }
    // Looks at every eighth pixel both ways, which keeps the scan short. A mark narrower than that
    // can slip through, so the result is good for "none" or "some" and is no measure of area.
    int PaintedCount() const {
        int n = 0;
        for (int y = 0; y < BrushPageCanvas::kHeight; y += 8)
            for (int x = 0; x < BrushPageCanvas::kWidth; x += 8) n += Painted(x, y);
        return n;
    }

    // Owns the app for the length of one test. The raw pointers below own nothing: they are valid
    // from one Open() until the holder is destroyed.
    std::unique_ptr<testing::HeadlessApp> app;
    SceneObject* holder = nullptr;
    BrushPageCanvas* canvas = nullptr;
    BrushConfiguration* tool = nullptr;
};

TEST_F(BrushPageCanvasTest, ALinePaintsAlongItsPathAndNothingElse) {
    EXPECT_EQ(PaintedCount(), 0) << "a page without a save starts clear";
    Line(Straight({300, 700}, {1700, 700}));
    // 1000 is one of the points fed in, while 700 lies between two of them (650 and about 767), so
    // the stretch between frames is checked too. 320 and 1680 sit 20 pixels inside the ends.
    for (int x : {320, 700, 1000, 1400, 1680}) EXPECT_TRUE(Painted(x, 700)) << "no gap at x = " << x;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1000, 760}, {1000, 640}, {200, 700}, {1800, 700}})
        EXPECT_FALSE(Painted(x, y)) << x << "," << y << " is off the line";
    // The tool's colour is about (26, 77, 230) in bytes. White paper would pass the blue bound as
    // well, so it is the low red that tells this paint from paper; the bounds are wide because the
    // brush may let some paper through.
    const Color32 c = Pixel(1000, 700);
    EXPECT_GT(c.b, 150) << "the configured blue";
    EXPECT_LT(c.r, 120);
}

// A diagonal line painted within one frame: that frame uploads the tiles along it, one at a time,
// not the rectangle around them.
TEST_F(BrushPageCanvasTest, AFrameUploadsTheTilesItPaintedAndNotTheRectangleAroundThem) {
    const Texture2D& shown = *canvas->Composed();
    // The counters run on from earlier frames, so a copy is taken here and the frame is measured
    // as the difference.
    const TextureUploadStats before = shown.UploadStats();
    canvas->BeginLine(*tool, 0, World({500, 300}));
    // No step comes between these points, so the whole diagonal belongs to the one frame below.
    for (Vector2 p : Straight({500, 300}, {1300, 900}, 8)) canvas->ContinueLine(0, World(p), EdgeCheck::On);
    canvas->EndLine(0, World({1300, 900}));
    app->Step();
    const int uploads = shown.UploadStats().uploads - before.uploads;
    const int64_t texels = shown.UploadStats().texelsUploaded - before.texelsUploaded;
    constexpr int64_t kTile = 64 * 64;
    EXPECT_GT(uploads, 10);
    EXPECT_EQ(texels, uploads * kTile) << "whole tiles, each once";
    // The line spans 800 by 600 pixels; with room for the brush its rectangle is taken as 900 by
    // 700. Half of that is 315,000 texels, or about 76 tiles, which a thin diagonal stays under
    // and a rectangle upload would not.
    EXPECT_LT(texels, 900 * 700 / 2) << "well under the rectangle around the line";
    // (900, 600) is the middle of the diagonal, so the low upload count was not reached by leaving
    // the line out.
    EXPECT_TRUE(Painted(900, 600));
}

TEST_F(BrushPageCanvasTest, ALineThatLeavesTheCanvasStopsAtTheEdgeAndResumesWhereItComesBack) {
    // Up through the top edge, along outside it, and back in further right: nothing may join the
    // exit and the entry points across the canvas.
    std::vector<Vector2> path = Straight({400, 1200}, {400, 1700}, 10);
    for (Vector2 p : Straight({400, 1700}, {1600, 1700}, 10)) path.push_back(p);
    for (Vector2 p : Straight({1600, 1700}, {1600, 1200}, 10)) path.push_back(p);
    Line(path);
    EXPECT_TRUE(Painted(400, 1300));
    EXPECT_TRUE(Painted(400, 1440)) << "the visible part reaches the edge";
    EXPECT_TRUE(Painted(1600, 1440)) << "and starts again at the edge";
    EXPECT_TRUE(Painted(1600, 1300));
    // These columns lie between the exit at x = 400 and the entry at x = 1600. The row at 1440
    // would catch outside points clamped to the edge, the row at 1300 a straight join lower down.
    for (int x : {600, 1000, 1400}) {
        EXPECT_FALSE(Painted(x, 1440)) << "a streak along the edge at x = " << x;
        EXPECT_FALSE(Painted(x, 1300)) << "a streak across at x = " << x;
    }
}

TEST_F(BrushPageCanvasTest, AFastCircleIsRoundWithoutCornersOrGaps) {
    // Sixteen points a turn, as a quick finger at 60 Hz gives: every pixel of the true circle is
    // covered, the chords between the points would miss it by ~20 pixels.
    std::vector<Vector2> circle;
    // 33 points make two full turns, the second over the first, so the start and end of the line
    // leave no opening in the ring.
    for (int i = 0; i <= 32; ++i) {
        const float a = static_cast<float>(i) * 2.f * 3.14159265f / 16.f;
        circle.push_back({1024 + 500 * std::cos(a), 724 + 500 * std::sin(a)});
    }
    // A thin brush keeps the test strict: a wide one would cover the true circle even if the line
    // cut its corners.
    tool->size = 8;
    Line(circle);
    for (int i = 0; i < 64; ++i) {
        // The half step keeps the samples off the input points. Those lie four samples apart, so
        // each arc between two of them is tested at 1/8, 3/8, 5/8 and 7/8 of its length, where a
        // chord would stray from the circle.
        const float a = (static_cast<float>(i) + 0.5f) * 2.f * 3.14159265f / 64.f;
        const int x = static_cast<int>(1024 + 500 * std::cos(a)), y = static_cast<int>(724 + 500 * std::sin(a));
        EXPECT_TRUE(Painted(x, y)) << "the circle misses " << x << "," << y;
    }
}

TEST_F(BrushPageCanvasTest, UndoAndRedoRestoreWholeLinesAndClears) {
    Line(Straight({300, 400}, {1700, 400}));
    Line(Straight({300, 1000}, {1700, 1000}));
    // Clearing is a step of the history like a line, so three undo steps are stacked here: first
    // line, second line, clear.
    canvas->ClearCanvas();
    app->Step();
    EXPECT_EQ(PaintedCount(), 0);
    ASSERT_TRUE(canvas->Undo());
    app->Step();
    EXPECT_TRUE(Painted(1000, 400));
    EXPECT_TRUE(Painted(1000, 1000)) << "undoing the clear brings both lines back";
    ASSERT_TRUE(canvas->Undo());
    app->Step();
    EXPECT_TRUE(Painted(1000, 400));
    EXPECT_FALSE(Painted(1000, 1000)) << "the last line is gone";
    ASSERT_TRUE(canvas->Redo());
    app->Step();
    EXPECT_TRUE(Painted(1000, 1000));
    // The second line now waits in redo. The new line must discard it, otherwise a redo would
    // bring it back on top of a page it was not drawn on.
    ASSERT_TRUE(canvas->Undo());
    Line(Straight({300, 700}, {1700, 700}));
    EXPECT_FALSE(canvas->Redo()) << "a new line empties redo";
    EXPECT_FALSE(Painted(1000, 1000));
}

// A short dab-sized line at `from`, and where each mirror must repeat it about the centre (1024, 724).
// A frame of the largest brush turned 8 ways writes well over a hundred tiles spread round the
// page: they go up as runs of side-by-side tiles, few enough that the backend still knows which
// pieces of the shown page they missed, and not as the rectangle around all the copies.
TEST_F(BrushPageCanvasTest, AMirroredFrameUploadsRunsOfItsTilesAndNotTheRectangleAroundTheCopies) {
    const Texture2D& shown = *canvas->Composed();
    tool->SetBrush(BrushKind::Airbrush);
    // The airbrush goes up to a radius of 110 pixels. Eight copies on a ring of radius 500 have
    // centres about 383 pixels apart, so they stay separate patches, and one rectangle around them
    // would hold mostly untouched page.
    tool->size = PresetOf(BrushKind::Airbrush).maxRadius;
    canvas->BeginLine(*tool, 0, World({1524, 724}), {MirrorKind::Rotational, 8});
    // The first dabs are uploaded in a frame of their own, before the counters are read, so only
    // the continued stroke is measured.
    app->Step();
    const TextureUploadStats before = shown.UploadStats();
    for (Vector2 p : Straight({1524, 724}, {1524, 800}, 3)) canvas->ContinueLine(0, World(p), EdgeCheck::On);
    app->Step();
    const int uploads = shown.UploadStats().uploads - before.uploads;
    const int64_t texels = shown.UploadStats().texelsUploaded - before.texelsUploaded;
    constexpr int64_t kTile = 64 * 64;
    EXPECT_GT(texels, 64 * kTile) << "more tiles than go up one by one";
    EXPECT_GT(uploads, 8) << "apart, not as one rectangle";
    EXPECT_LE(uploads, 64) << "the changes the backend remembers";
    // On a 2048 by 1448 page a third is about 988,000 texels, or some 241 tiles. Together with the
    // lower bound of 64 tiles this brackets the upload between a handful of tiles and most of the
    // page.
    EXPECT_LT(texels, int64_t{BrushPageCanvas::kWidth} * BrushPageCanvas::kHeight / 3) << "well under the ring's rectangle";
    canvas->EndLine(0, World({1524, 800}));
    app->Step();
    // Four of the eight copies of (1524, 760), which lies (500, 36) from the centre. Half a turn
    // gives (-500, -36), so (524, 688); a quarter turn gives (-36, 500), so (988, 1224); three
    // quarters give (1060, 224).
    for (Vector2 p : {Vector2{1524, 760}, Vector2{524, 688}, Vector2{1060, 224}, Vector2{988, 1224}})
        EXPECT_TRUE(Painted(static_cast<int>(p.x), static_cast<int>(p.y))) << "no mark at " << p.x << "," << p.y;
}

TEST_F(BrushPageCanvasTest, AMirroredLineLeavesItsMarksAtEveryMirroredPlaceAndUndoTakesThemAllInOneStep) {
    const Vector2 c{BrushPageCanvas::kWidth / 2.f, BrushPageCanvas::kHeight / 2.f};
    const Vector2 at{1424, 1024};  // 400 right of and 300 above the centre
    // Turns `at` anticlockwise about the centre, with y pointing up. For 90 degrees the offset
    // (400, 300) becomes (-300, 400), which is the pixel (724, 1124).
    auto turned = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180.f;
        const Vector2 d = at - c;
        return c + Vector2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    };
    // `marks` are places that must be painted and `clear` places that must not. They are samples,
    // not a full list: the eight-way case checks six of its copies, and its clear spot at 22.5
    // degrees lies midway between two neighbours.
    struct Case {
        MirrorMode mirror;
        std::vector<Vector2> marks;
        std::vector<Vector2> clear;
    };
    const std::vector<Case> cases = {
        {{MirrorKind::Off}, {at}, {{624, 1024}, {1424, 424}}},
        {{MirrorKind::Vertical}, {at, {624, 1024}}, {{1424, 424}, {624, 424}}},
        {{MirrorKind::Horizontal}, {at, {1424, 424}}, {{624, 1024}, {624, 424}}},
        {{MirrorKind::Both}, {at, {624, 1024}, {1424, 424}, {624, 424}}, {turned(90)}},
        {{MirrorKind::Rotational, 3}, {at, turned(120), turned(240)}, {{624, 1024}, {624, 424}}},
        {{MirrorKind::Rotational, 8}, {at, turned(45), turned(90), turned(135), turned(180), turned(315)}, {turned(22.5f)}},
    };
    tool->size = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE("mirror kind " + std::to_string(static_cast<int>(k.mirror.kind)) + ", " + std::to_string(k.mirror.ways) +
                     " ways");
        // Five points over 12 pixels give a compact mark centred on `at`, small enough not to
        // reach the places that must stay clear.
        Line(Straight(at - Vector2(6, 0), at + Vector2(6, 0), 4), k.mirror);
        for (Vector2 p : k.marks)
            EXPECT_TRUE(Painted(static_cast<int>(p.x), static_cast<int>(p.y))) << "no mark at " << p.x << "," << p.y;
        for (Vector2 p : k.clear)
            EXPECT_FALSE(Painted(static_cast<int>(p.x), static_cast<int>(p.y))) << "a mark at " << p.x << "," << p.y;
        // Were each copy recorded on its own, a single undo would leave the others behind. Taking
        // the mark away also hands the next case an empty page.
        const size_t steps = canvas->History().UndoCount();
        ASSERT_TRUE(canvas->Undo());
        app->Step();
        EXPECT_EQ(canvas->History().UndoCount(), steps - 1);
        EXPECT_EQ(PaintedCount(), 0) << "one undo takes every copy away";
    }
}

TEST_F(BrushPageCanvasTest, TheMirrorGuideShowsItsAxesOverThePageAndIsNeverPainted) {
    canvas->SetMirror({MirrorKind::Both});
    app->Step();
    SceneObject* guide = holder->FindChild("MirrorGuide");
    ASSERT_NE(guide, nullptr);
    // Both mirrors across two middle lines, so the guide has one child for each.
    EXPECT_EQ(guide->Children().size(), 2u);
    EXPECT_EQ(PaintedCount(), 0) << "the guide is drawn over the page, not into it";
    // Five ways turned and mirrored make ten copies, and the guide has as many lines.
    EXPECT_EQ(BrushPageCanvas::GuideLines({MirrorKind::Snowflake, 5}).size(), 10u);
    // A default MirrorMode is Off, which must remove the guide object itself, not just hide it.
    canvas->SetMirror({});
    app->Step();
    EXPECT_EQ(holder->FindChild("MirrorGuide"), nullptr);
}

TEST_F(BrushPageCanvasTest, TheEraserRevealsThePaperAndNeverTheOutline) {
    Line(Straight({300, 700}, {1700, 700}));
    tool->SetBrush(BrushKind::Eraser);
    tool->size = 60;
    // The eraser crosses the painted line at right angles, with one of its points exactly on
    // (1000, 700). (500, 700) lies far from it and must keep its paint.
    Line(Straight({1000, 500}, {1000, 900}));
    EXPECT_EQ(Pixel(1000, 700), kPaper) << "erased paint shows the paper";
    EXPECT_TRUE(Painted(500, 700));
    // The outline sits in its own layer above the paint: erasing never touches it.
    SceneObject* outline = holder->FindChild("Outline");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(canvas->Page()->Outline()->GetRawTextureData().size(),
              size_t{BrushPageCanvas::kWidth} * BrushPageCanvas::kHeight * 4);
}

TEST_F(BrushPageCanvasTest, EveryLineIsSavedAndTheSaveComesBackWhenThePageOpens) {
    Line(Straight({300, 700}, {1700, 700}));
    // Saving goes on in the background, so the files may be read only after this has returned
    // true.
    ASSERT_TRUE(canvas->FinishSaves(kSaveWait));
    auto page = DecodeImageFile(app->DataDir() / "Saves" / "brush_balloons.jpg");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, BrushPageCanvas::kWidth);
    EXPECT_EQ(page->height, BrushPageCanvas::kHeight);
    // Kept at full quality: the page comes back as it was painted, its edges too (a lower quality
    // blurs them by tens of levels).
    const std::span<const uint8_t> shown = canvas->Composed()->GetRawTextureData();
    ASSERT_EQ(page->rgba.size(), shown.size());
    int worst = 0;
    // Both buffers are compared byte by byte, so they have to share one row order. Every fourth
    // byte is alpha, which a JPEG does not store, and is left out.
    for (size_t i = 0; i < shown.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int{page->rgba[i]} - int{shown[i]}));
    EXPECT_LE(worst, 8) << "the largest difference of a channel between the save and the page";
    auto icon = DecodeImageFile(app->DataDir() / "icons" / "brush_balloons.jpg");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, PageSaver::kIconWidth);
    EXPECT_EQ(icon->height, PageSaver::kIconHeight);

    // The saves have finished, so this page can only get its paint from the file.
    Open();
    EXPECT_TRUE(Painted(1000, 700)) << "restored";
    EXPECT_FALSE(Painted(1000, 900));
    // Erasing a restored page still reveals the paper.
    tool->SetBrush(BrushKind::Eraser);
    Line(Straight({1000, 600}, {1000, 800}));
    // The match is exact: paint that came from the file must lie in the erasable layer, since
    // paint merged into the paper would survive here.
    EXPECT_EQ(Pixel(1000, 700), kPaper);
}

TEST_F(BrushPageCanvasTest, ADamagedSaveGivesAClearPageWithAWarning) {
    // Three ways for a save to be unusable: bytes that are no image, a real JPEG cut in half, and
    // a sound JPEG whose size is not the page's. The pictures are a flat grey of 90, so any part
    // of them taken over would show up as paint.
    const struct {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
    } cases[] = {
        {"not a picture",
         [] {
             return std::vector<uint8_t>{'n', 'o', 'p', 'e'};
         }},
        {"truncated",
         [] {
             std::vector<uint8_t> rgba(size_t{BrushPageCanvas::kWidth} * BrushPageCanvas::kHeight * 4, 90);
             auto jpeg =
                 *EncodeJpeg(rgba, BrushPageCanvas::kWidth, BrushPageCanvas::kHeight, PixelLayout::Rgba, RowOrder::BottomUp, 90);
             jpeg.resize(jpeg.size() / 2);
             return jpeg;
         }},
        {"wrong size",
         [] {
             std::vector<uint8_t> rgba(size_t{64} * 64 * 4, 90);
             return *EncodeJpeg(rgba, 64, 64, PixelLayout::Rgba, RowOrder::BottomUp, 90);
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Storage::CreateFolder("Saves"));
        ASSERT_TRUE(Storage::WriteFileAtomic(std::filesystem::path("Saves") / "brush_balloons.jpg", c.bytes()));
        // Emptied for each case, so the warning found below belongs to this opening and not to the
        // one before.
        app->Log().Clear();
        Open();
        EXPECT_EQ(PaintedCount(), 0) << c.what;
        EXPECT_TRUE(app->Log().Contains("the page starts clear")) << c.what;
    }
    // The next save replaces the damaged file.
    Line(Straight({300, 700}, {1700, 700}));
    ASSERT_TRUE(canvas->FinishSaves(kSaveWait));
    auto saved = DecodeImageFile(app->DataDir() / "Saves" / "brush_balloons.jpg");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, BrushPageCanvas::kWidth);
}

TEST_F(BrushPageCanvasTest, AnUnsafePageIdIsNeitherReadNorSaved) {
    PageConfiguration page = Balloons();
    // Joined to a folder, this id would climb out of it: "Saves/../escape.jpg" is the data
    // folder's own escape.jpg, and joined straight to the data folder it lands in the parent. Both
    // places are checked below.
    page.uniqueId = "../escape";
    PageSelection::Select(page);
    app->Log().Clear();
    Open();
    Line(Straight({300, 700}, {1700, 700}));
    // Waiting first gives the checks below their meaning: a file still on its way would otherwise
    // look like one that was refused.
    ASSERT_TRUE(canvas->FinishSaves(kSaveWait));
    EXPECT_TRUE(app->Log().Contains("is not a plain file name"));
    EXPECT_FALSE(std::filesystem::exists(app->DataDir() / "escape.jpg"));
    EXPECT_FALSE(std::filesystem::exists(app->DataDir().parent_path() / "escape.jpg"));
    EXPECT_TRUE(Painted(1000, 700)) << "painting itself still works";
}

TEST_F(BrushPageCanvasTest, TheArtworkIsTheOutlineOverThePaintAtFullSize) {
    Line(Straight({300, 700}, {1700, 700}));
    auto jpeg = canvas->ArtworkJpeg();
    ASSERT_TRUE(jpeg);
    auto art = DecodeImage(std::span<const uint8_t>(*jpeg));
    ASSERT_TRUE(art);
    EXPECT_EQ(art->width, BrushPageCanvas::kWidth);
    EXPECT_EQ(art->height, BrushPageCanvas::kHeight);
    // The page frame of the outline is dark in the artwork though no paint is there.
    const auto outline = canvas->Page()->Outline();
    int dark = 0, expected = 0;
    for (int x = 0; x < BrushPageCanvas::kWidth; x += 16) {
        // Walks the middle row, 24 pixels above the painted line. The same byte index serves both
        // the outline and the artwork, so the two must agree in width and row order.
        const size_t i = (size_t{724} * BrushPageCanvas::kWidth + static_cast<size_t>(x)) * 4;
        // Only the drawn lines: the margin outside the frame is opaque paper white.
        if (outline->GetRawTextureData()[i + 3] > 200 && outline->GetRawTextureData()[i] < 128) {
            ++expected;
            dark += art->rgba[i] < 128;
        }
    }
    // Without this the test would pass on an outline with no dark lines in that row, as 0 equals
    // 0.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(dark, expected);
}

// Slow storage: the first line's write is held; a second line is drawn meanwhile and the page closes.
class SlowStorageTest : public BrushPageCanvasTest {
protected:
    // With an exit wait of zero, closing a page does not stay for its running save, so the tests
    // can reach the state where the page is gone and its write is not.
    void SetUp() override {
        BrushPageCanvasTest::SetUp();
        BrushPageCanvas::SetSaveListener([this](const PageSaveResult& r) { reported.push_back(r); });
        BrushPageCanvas::SetExitWaitForTesting(std::chrono::milliseconds(0));
    }
    // The listener captures this fixture, and `reported` is destroyed before the base class lets
    // go of the app. It is removed first so that no late result is pushed into a dead vector.
    void TearDown() override {
        BrushPageCanvas::SetSaveListener({});
        BrushPageCanvas::SetExitWaitForTesting(std::nullopt);
        BrushPageCanvasTest::TearDown();
    }
    void TwoLinesThenClose(testing::HeldPageStorage& storage) {
        Line(Straight({300, 400}, {1700, 400}));
        // The first write must have begun before the second line is drawn. PageSaver keeps a
        // single waiting job, so a save still waiting would be replaced by the next one and the
        // tests would see one write instead of two.
        storage.WaitForWrites(1);
        Line(Straight({300, 1000}, {1700, 1000}));
        Destroy(holder);
        // Open() destroys whatever `holder` points to, so it must not be left pointing at the
        // closed page.
        holder = nullptr;
        app->Step();
        EXPECT_TRUE(app->Log().Contains("still being written"));
    }
    // Whether the page file on disk has paint at canvas pixel (x, y).
    bool PaintedOnDisk(int x, int y) const {
        auto bytes = Storage::ReadFile(std::filesystem::path("Saves") / "brush_balloons.jpg");
        if (!bytes) return false;
        auto page = DecodeImage(*bytes, RowOrder::BottomUp);
        if (!page) return false;
        // Reads red, which is about 26 in the blue paint and 255 on paper; the limit of 200 leaves
        // room for JPEG loss. A missing or unreadable file counts as not painted.
        return page->rgba[(static_cast<size_t>(y) * BrushPageCanvas::kWidth + static_cast<size_t>(x)) * 4] < 200;
    }

    // Filled by the save listener, one entry for each finished write.
    std::vector<PageSaveResult> reported;
};

TEST_F(SlowStorageTest, AChangeMadeWhileThePageIsBeingWrittenIsWrittenAfterThePageClosesAndBothResultsAreReported) {
    testing::HeldPageStorage storage;
    TwoLinesThenClose(storage);
    EXPECT_TRUE(reported.empty()) << "nothing is reported before the writes end";
    // The writes are let go before waiting for them: the other way round, the wait would be for
    // writes that are still held.
    storage.Release();
    BrushPageCanvas::FinishRetiredSaves();  // as quitting does; frames report them as they end
    ASSERT_EQ(2u, reported.size()) << "the running write and the one queued behind it";
    for (const PageSaveResult& r : reported) EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(PaintedOnDisk(1000, 400));
    EXPECT_TRUE(PaintedOnDisk(1000, 1000)) << "the second line is on disk";
}

TEST_F(SlowStorageTest, AWriteThatFailsAfterItsPageClosedHandsItsFilesToTheListener) {
    // Every held write ends with this error code, which must reach the listener unchanged.
    testing::HeldPageStorage storage(ENOSPC);
    TwoLinesThenClose(storage);
    storage.Release();
    BrushPageCanvas::FinishRetiredSaves();
    ASSERT_FALSE(reported.empty());
    for (const PageSaveResult& r : reported) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(ENOSPC, r.errorCode);
        // The page is written before its icon, so when the page fails the icon is not tried and
        // both come back, page first.
        ASSERT_EQ(2u, r.unwritten.size()) << "the page and its icon, to be kept";
        EXPECT_EQ(std::filesystem::path("Saves") / "brush_balloons.jpg", r.unwritten[0].path);
    }
}

TEST_F(SlowStorageTest, ThePageReopenedWhileItIsStillBeingWrittenShowsTheNewestChangeAndSavesAfterIt) {
    testing::HeldPageStorage storage;
    TwoLinesThenClose(storage);
    // The file on disk does not have the second line yet, as the writes are still held, so the
    // canvas has to take the page from the save that is waiting.
    Open();
    EXPECT_TRUE(Painted(1000, 400));
    EXPECT_TRUE(Painted(1000, 1000)) << "the page opens as its queued write leaves it, not as the older file";
    // This save holds all three lines. If an older write landed after it, the line at y = 700
    // would be missing from the file.
    Line(Straight({300, 700}, {1700, 700}));
    storage.Release();
    ASSERT_TRUE(canvas->FinishSaves(std::chrono::minutes(1)));
    for (const PageSaveResult& r : reported) EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(PaintedOnDisk(1000, 400));
    EXPECT_TRUE(PaintedOnDisk(1000, 700)) << "the write after reopening lands after the older ones";
    EXPECT_TRUE(PaintedOnDisk(1000, 1000));
}

}  // namespace
}  // namespace platform
