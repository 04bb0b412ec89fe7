/*
 * Checks the two bounds of the undo history and the swapping of tiles between a step and the
 * surface. StepOf makes steps of a known size for the bounds. The swap test builds its first step
 * by hand, then follows tile 1 through undo and redo.
 */
#include "platform/brushcanvas/undohistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

// A step that replaced `tiles` painted tiles (each holds a tile's worth of memory).
std::vector<PaintSurface::TileImage> StepOf(int tiles, int firstIndex = 0) {
    std::vector<PaintSurface::TileImage> step;
    // The pixels are all zero but still allocated, so each image counts as a full tile in Bytes.
    for (int i = 0; i < tiles; ++i) step.push_back({firstIndex + i, std::make_unique<PaintSurface::Tile>()});
    return step;
}

TEST(UndoHistory, KeepsAtMostTheStepsAndBytesItIsGivenDroppingTheOldestFirst) {
    const size_t tile = PaintSurface::kTileBytes;
    // A tile is 64 * 64 * 4 * 2 = 32768 bytes, so a 736-tile step takes about 24.1 million: two
    // fit into 64 MB (67.1 million), three do not.
    const struct {
        size_t maxSteps, maxBytes;
        int steps, tilesPerStep;
        size_t kept;
    } cases[] = {
        {UndoHistory::kMaxSteps, UndoHistory::kMaxBytes, 60, 1, 50},   // the step bound
        {UndoHistory::kMaxSteps, UndoHistory::kMaxBytes, 10, 736, 2},  // whole-page lines: the 64 MB bound
        {3, 1000 * tile, 5, 1, 3},
        {50, 5 * tile, 8, 2, 2},
        {50, 1 * tile, 3, 4, 1},  // the newest step stays even alone above the bound
    };
    for (const auto& c : cases) {
        UndoHistory history(c.maxSteps, c.maxBytes);
        for (int i = 0; i < c.steps; ++i) history.Push(StepOf(c.tilesPerStep, i));
        EXPECT_EQ(history.UndoCount(), c.kept)
            << c.maxSteps << " steps / " << c.maxBytes << " bytes, " << c.steps << " pushes of " << c.tilesPerStep << " tiles";
        // A single step larger than the byte bound is still kept, so the limit here is the larger
        // of the bound and one step.
        EXPECT_LE(history.Bytes(), std::max(c.maxBytes, c.tilesPerStep * (tile + sizeof(PaintSurface::TileImage))));
    }
}

TEST(UndoHistory, UndoSwapsTheTilesBackAndRedoSwapsThemAgain) {
    PaintSurface surface(128, 128);
    surface.BeginStep();
    auto painted = std::make_unique<PaintSurface::Tile>();
    (*painted)[3] = PaintSurface::kOne;
    std::vector<PaintSurface::TileImage> images;
    images.push_back({1, std::move(painted)});
    surface.SwapTiles(images);  // as a line would have left tile 1
    UndoHistory history;
    // After the swap the step holds one image without pixels; Push drops only steps with no
    // images, so this one is kept.
    history.Push(std::move(images));  // the before-image: empty
    ASSERT_NE(surface.TileAt(1), nullptr);
    ASSERT_TRUE(history.Undo(surface));
    EXPECT_EQ(surface.TileAt(1), nullptr);
    ASSERT_TRUE(history.Redo(surface));
    ASSERT_NE(surface.TileAt(1), nullptr);
    EXPECT_EQ((*surface.TileAt(1))[3], PaintSurface::kOne);
    EXPECT_FALSE(history.Redo(surface));
    history.Push(StepOf(1, 2));
    // Undoes only the step just pushed; the first one stays on the undo side.
    ASSERT_TRUE(history.Undo(surface));
    EXPECT_EQ(history.RedoCount(), 1u);
    history.Push(StepOf(1, 3));
    EXPECT_EQ(history.RedoCount(), 0u) << "a new step empties redo";
}

}  // namespace
}  // namespace platform
