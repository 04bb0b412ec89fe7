/*
 * Tests the fill history at two levels. The FillHistoryTest cases attach a FillHistory to the fill
 * tools as their recorder, paint plain byte pages and check colours, step counts and memory. The
 * BucketHistoryTest cases load the bucket screen, fill by taps, undo and redo through shortcuts or
 * the BucketHistory component, and read the canvas texture or the saved picture.
 */
#include "bucket/FillHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bucket/BucketHistory.h"
#include "bucket/BucketTestSupport.h"
#include "shell/ModeHooks.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::BucketApp;
using testing::Near;
using testing::ToText;
using Tintwork::FillBuffers;
using Tintwork::FillHistory;
using Tintwork::FloodFillTools;
using Tintwork::SeedOnOutline;

// Equals an untouched Page pixel, whose four bytes are all 255.
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{230, 40, 40, 255};
constexpr Color32 kBlue{40, 80, 220, 255};

// Pixels lie row after row with no padding, four bytes each.
Color32 At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    Color32 c;
    std::memcpy(&c, &pixels[(static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)) * 4], 4);
    return c;
}

// A blank page without outlines: every fill covers it whole.
struct Page {
    int width, height;
    std::vector<uint8_t> mask, pixels;
    // The mask is all zeros, meaning no outlines, and the pixels are opaque white.
    Page(int w, int h)
        : width(w), height(h), mask(static_cast<size_t>(w) * h * 4, 0), pixels(static_cast<size_t>(w) * h * 4, 255) {}
    FillBuffers Buffers() { return {mask, pixels, width, height}; }
};

// Runs the same page through both ways of filling, since each makes its own recorder calls.
TEST(FillHistoryTest, AWholePageFillCostsItsSpanListNotACopyOfThePage) {
    Page page(1024, 724);
    FloodFillTools tools;
    FillHistory history;
    tools.SetRecorder(&history);
    for (bool labelled : {false, true}) {
        SCOPED_TRACE(labelled ? "labelled regions" : "span fill");
        // The first pass leaves its undone step in the redo list; clearing makes the count below
        // belong to this pass alone.
        history.Clear();
        std::fill(page.pixels.begin(), page.pixels.end(), uint8_t{255});
        if (labelled) {
            ASSERT_TRUE(tools.LabelRegions(page.mask, page.width, page.height));
        }
        const auto painted = labelled ? tools.FillRegion(3, 3, page.pixels, kRed, SeedOnOutline::Fill)
                                      : tools.FillSpans(3, 3, page.Buffers(), kRed, SeedOnOutline::Fill);
        ASSERT_EQ(1024 * 724, painted.paintedPixels);
        ASSERT_EQ(1u, history.UndoCount());
        // One span and one old-colour run per row: about 20 bytes a row against 4 KB a row of pixels.
        EXPECT_LE(history.Bytes(), 724u * 24 + 256) << history.Bytes();
        const auto rows = history.Undo(page.pixels, page.width);
        ASSERT_TRUE(rows);
        // Rows are inclusive, so a page 724 rows high ends at 723.
        EXPECT_EQ((Tintwork::ChangedRows{0, 723}), *rows);
        EXPECT_EQ(kWhite, At(page.pixels, page.width, 1000, 700));
    }
}

// Each of the 130 fills has its own red value, so the colour on the page tells which step was
// reached.
TEST(FillHistoryTest, KeepsTheNewestHundredStepsAndANewFillEmptiesRedo) {
    Page page(16, 8);
    FloodFillTools tools;
    FillHistory history;
    tools.SetRecorder(&history);
    for (int i = 0; i < 130; ++i) {
        const Color32 c{static_cast<uint8_t>(i), 10, 20, 255};
        tools.FillSpans(0, 0, page.Buffers(), c, SeedOnOutline::Fill);
    }
    EXPECT_EQ(FillHistory::kMaxSteps, history.UndoCount());
    int undone = 0;
    while (history.Undo(page.pixels, page.width)) ++undone;
    // The loop ends when Undo finds no step and returns nothing.
    EXPECT_EQ(100, undone);
    // Steps 30 to 129 remain. Undoing step 30 brings back what it painted over, the colour of fill
    // 29.
    EXPECT_EQ((Color32{29, 10, 20, 255}), At(page.pixels, page.width, 5, 5)) << "the oldest thirty steps were dropped";

    ASSERT_TRUE(history.Redo(page.pixels, page.width));
    EXPECT_EQ((Color32{30, 10, 20, 255}), At(page.pixels, page.width, 5, 5));
    tools.FillSpans(0, 0, page.Buffers(), kBlue, SeedOnOutline::Fill);
    // Ninety-nine undone steps were still waiting; the blue fill discards them.
    EXPECT_EQ(0u, history.RedoCount());
    EXPECT_FALSE(history.Redo(page.pixels, page.width));

    // A fill that changes no colour is no step: undo still takes back the blue.
    tools.FillSpans(0, 0, page.Buffers(), kBlue, SeedOnOutline::Fill);
    // Had the second blue fill become a step, this undo would leave the page blue.
    ASSERT_TRUE(history.Undo(page.pixels, page.width));
    EXPECT_EQ((Color32{30, 10, 20, 255}), At(page.pixels, page.width, 5, 5));
}

// A step holds 1,048,576 runs of 8 bytes, exactly 8 MB, plus its spans. Two such steps pass the 16
// MB limit by their spans alone, so one is left.
TEST(FillHistoryTest, StepsOverSixteenMegabytesDropTheOldest) {
    // Every pixel a different old colour (a photo-like saved page): about 8 MB of runs a step.
    Page page(1024, 1024);
    FloodFillTools tools;
    FillHistory history;
    tools.SetRecorder(&history);
    for (int step = 0; step < 3; ++step) {
        for (size_t i = 0; i < page.pixels.size(); i += 4) {
            // The odd multiplier gives neighbouring pixels different low 24 bits, the three bytes
            // copied on a little-endian machine. No two neighbours can then join into one run.
            const uint32_t v = static_cast<uint32_t>(i / 4) * 2654435761u + static_cast<uint32_t>(step);
            std::memcpy(&page.pixels[i], &v, 3);
            page.pixels[i + 3] = 255;
        }
        tools.FillSpans(0, 0, page.Buffers(), kRed, SeedOnOutline::Fill);
        EXPECT_LE(history.Bytes(), FillHistory::kMaxBytes) << step;
    }
    EXPECT_EQ(1u, history.UndoCount());
    // Shows that the remaining step is a full one: the runs make up the 8 MB and the spans take it
    // over.
    EXPECT_GT(history.Bytes(), 8u << 20);
}

// The step reaches pixel 128, or byte 512, while the smaller layer has 256 bytes. Those still
// divide evenly into rows of 8 pixels, so it is the check of the spans that refuses the layer.
TEST(FillHistoryTest, StepsOfAnotherPageSizeAreDroppedNotWrittenPastTheLayer) {
    Page page(16, 8);
    FloodFillTools tools;
    FillHistory history;
    tools.SetRecorder(&history);
    tools.FillSpans(0, 0, page.Buffers(), kRed, SeedOnOutline::Fill);
    std::vector<uint8_t> smaller(8 * 8 * 4, 255);
    EXPECT_FALSE(history.Undo(smaller, 8));
    EXPECT_EQ(0u, history.UndoCount());
    EXPECT_EQ(0u, history.Bytes());
}

// On the real screen: the garden page, fills through taps, undo and redo through the editing keys.
class BucketHistoryTest : public ::testing::Test {
protected:
    // Picks two points in different areas of the page, so that one can be filled or undone while
    // the other is watched.
    void SetUp() override {
        testing::BucketOptions o;
        o.withGameController = true;
        b = std::make_unique<BucketApp>(o);
        b->LoadBucket();
        ASSERT_NE(b->Canvas(), nullptr);
        sky = b->InsidePixelNear(512, 650);
        ground = b->InsidePixelNear(60, 40);
    }
    // The brush takes its channels as fractions from 0 to 1, hence the division by 255.
    void FillWith(Color32 c, std::pair<int, int> at) {
        b->SetUp()->SetUpFloodFillBrush(platform::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
        b->TapPixel(at.first, at.second);
    }
    // The injected shortcut takes effect when the app runs a frame, so one step follows it.
    void Key(platform::EditShortcut k) {
        platform::Input::InjectShortcut(k);
        b->app->Step();
    }
    // What the texture shows, which is what a save writes.
    Color32 Shown(std::pair<int, int> at) const {
        Color32 c;
        const auto raw = b->Canvas()->tex->GetRawTextureData();
        std::memcpy(&c, &raw[(static_cast<size_t>(at.first) + static_cast<size_t>(at.second) * 1024) * 4], 4);
        return c;
    }

    std::unique_ptr<BucketApp> b;
    std::pair<int, int> sky, ground;
};

// Undoes both fills one by one and redoes the first, so the save happens with one fill shown and
// one still undone.
TEST_F(BucketHistoryTest, FillFillUndoUndoRedoShowsEachStateAndTheSaveHoldsIt) {
    FillWith(kRed, sky);
    FillWith(kBlue, ground);
    // Read back from the page, so the test doesn't depend on how the brush colour rounds on its
    // way through floats.
    const Color32 red = b->PixelAt(sky.first, sky.second);
    const Color32 blue = b->PixelAt(ground.first, ground.second);
    // Without these two checks, taps that painted nothing could pass for successful undos.
    ASSERT_NE(kWhite, red);
    ASSERT_NE(kWhite, blue);

    Key(platform::EditShortcut::Undo);
    EXPECT_EQ(red, Shown(sky));
    EXPECT_EQ(kWhite, Shown(ground));
    Key(platform::EditShortcut::Undo);
    EXPECT_EQ(kWhite, Shown(sky));
    Key(platform::EditShortcut::Redo);
    EXPECT_EQ(red, Shown(sky));
    EXPECT_EQ(kWhite, Shown(ground));
    EXPECT_TRUE(b->SetUp()->HasUnsavedChanges());

    ASSERT_TRUE(ModeHooks::Save(PaintType::Bucket));
    auto saved = b->DecodeData("Saves/bucket_garden.jpg");
    ASSERT_TRUE(saved);
    auto fileAt = [&](std::pair<int, int> p) { return At(saved->rgba, saved->width, p.first, p.second); };
    // JPEG is lossy, so the saved colours are compared with a tolerance of 3.
    EXPECT_TRUE(Near(red, fileAt(sky), 3)) << ToText(fileAt(sky));
    EXPECT_TRUE(Near(kWhite, fileAt(ground), 3)) << ToText(fileAt(ground));
}

// Calls the component's Undo and Redo directly rather than tapping the buttons.
TEST_F(BucketHistoryTest, AClearIsOneStepAndTheButtonsUndoAndRedoIt) {
    FillWith(kRed, sky);
    const Color32 red = b->PixelAt(sky.first, sky.second);
    ModeHooks::Clear(PaintType::Bucket);
    ASSERT_EQ(kWhite, Shown(sky));

    BucketHistory* history = BucketHistory::Instance.Get();
    ASSERT_NE(history, nullptr);
    history->Undo();
    EXPECT_EQ(red, Shown(sky));
    history->Redo();
    EXPECT_EQ(kWhite, Shown(sky));
    // The first undo takes back the clear and the second the fill, which returns the page to
    // white.
    history->Undo();
    history->Undo();
    EXPECT_EQ(kWhite, Shown(sky)) << "the fill before the clear is undone too";
}

// Makes a step first, since a count of zero would otherwise prove nothing. The component is looked
// up again after the scene has loaded.
TEST_F(BucketHistoryTest, AReopenedPageStartsWithNoHistory) {
    FillWith(kRed, sky);
    b->app->LoadScene("5.Bucket");
    b->app->RunFor(0.65f);
    b->app->Step();
    ASSERT_NE(BucketHistory::Instance.Get(), nullptr);
    EXPECT_EQ(0u, BucketHistory::Instance.Get()->History().UndoCount());
}

}  // namespace
}  // namespace huebloom
