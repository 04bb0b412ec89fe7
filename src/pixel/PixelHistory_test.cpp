/*
 * Checks the undo steps twice: first on a bare PixelHistory, where grouping, merging and the bound
 * can be counted exactly, then through the painting screen, where injected touches, a clear and
 * the undo shortcut must produce the same whole steps.
 */
#include "pixel/PixelHistory.h"

#include <gtest/gtest.h>

#include "pixel/PixelTestSupport.h"
#include "shell/ModeHooks.h"

namespace huebloom {
namespace {

using platform::Color32;
using platform::Input;
using testing::kWhite;
using testing::PixelApp;

constexpr Color32 kRed{200, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 200, 255};

TEST(PixelHistoryTest, NestedStepsJoinALoneChangeIsAStepAndTheNewestHundredAreKept) {
    PixelHistory h;
    h.BeginStep();
    h.Record(0, 0, kWhite, kRed);
    h.BeginStep();  // a tap recognised inside a held drag
    h.Record(1, 0, kWhite, kRed);
    // Closes the inner open alone; the outer step is still open, so the next change joins it.
    h.EndStep();
    h.Record(0, 0, kRed, kBlue);  // painted twice in one drag: undo goes back to white
    h.EndStep();
    ASSERT_EQ(1u, h.UndoCount());
    const auto undone = h.Undo();
    // Three changes were recorded but two cells were touched, so two entries come back.
    ASSERT_EQ(2u, undone.size());
    for (const auto& c : undone) EXPECT_EQ(kWhite, c.before);
    ASSERT_EQ(1u, h.RedoCount());
    h.Record(5, 5, kWhite, kWhite);
    EXPECT_EQ(1u, h.RedoCount()) << "a change to the same colour is none";
    h.Record(5, 5, kWhite, kRed);
    EXPECT_EQ(0u, h.RedoCount());
    // The undone drag went with the redo list, which leaves the change at (5, 5) as the single
    // step.
    EXPECT_EQ(1u, h.UndoCount());

    // The newest hundred steps stay, the oldest go first: undo walks back from the last one to
    // the hundredth before it, and no further.
    for (int i = 0; i < 150; ++i) h.Record(i, 0, kWhite, kRed);
    // The step at (5, 5) and the 150 recorded here make 151; the bound of 100 leaves those with x
    // from 49 + 1 = 50 up to 149.
    EXPECT_EQ(100u, h.UndoCount());
    for (int i = 149; i >= 50; --i) {
        const auto step = h.Undo();
        ASSERT_EQ(1u, step.size());
        EXPECT_EQ(i, step[0].x) << "undone newest first";
    }
    EXPECT_TRUE(h.Undo().empty()) << "the fifty oldest steps are gone";
}

TEST(PixelHistoryTest, ADragOverFiveCellsAndAClearEachUndoAsOneStep) {
    PixelApp p;
    p.Open();
    p.TapCell(1, 1);
    Input::InjectTouchDown(0, p.CellOnScreen(2, 6));
    p.app->RunFor(0.7f);  // past the long press's hold time
    // Moves one cell at a time and runs two frames after each move, so the drag is seen on each
    // cell from 3 to 6; cell 2 is where the finger went down.
    for (int x = 3; x <= 6; ++x) {
        Input::InjectTouchMove(0, p.CellOnScreen(x, 6));
        p.app->Step(2);
    }
    Input::InjectTouchUp(0);
    p.app->Step(2);
    const Color32 colour = Color32::From(p.Paint()->paintColor);
    ASSERT_EQ(colour, p.Cell(1, 1));
    for (int x = 2; x <= 6; ++x) ASSERT_EQ(colour, p.Cell(x, 6)) << x;

    // The steps are now the tap, the drag and the clear, so the two undos below take back the
    // clear and then the drag.
    ModeHooks::Clear(PaintType::Pixel);
    ASSERT_EQ(kWhite, p.Cell(4, 6));

    Input::InjectShortcut(platform::EditShortcut::Undo);
    p.app->Step();
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(colour, p.Cell(x, 6)) << "the clear is undone whole, " << x;
    EXPECT_EQ(colour, p.Cell(1, 1));

    Input::InjectShortcut(platform::EditShortcut::Undo);
    p.app->Step();
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(kWhite, p.Cell(x, 6)) << "the drag is undone whole, " << x;
    EXPECT_EQ(colour, p.Cell(1, 1)) << "the tap before it stays";

    // The drag was undone last, so it is the first to come back; the clear would need a second
    // redo.
    p.Paint()->Redo();
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(colour, p.Cell(x, 6)) << x;
    EXPECT_TRUE(p.Paint()->HasUnsavedChanges());
}

}  // namespace
}  // namespace huebloom
