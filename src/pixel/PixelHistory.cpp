/*
 * Collects cell changes in the stack's open step and hands finished steps back as copies for the
 * caller to apply.
 */
#include "pixel/PixelHistory.h"

#include <algorithm>

namespace huebloom {

void PixelHistory::BeginStep() { steps_.Begin(); }

void PixelHistory::EndStep() { steps_.End(); }

void PixelHistory::Record(int x, int y, platform::Color32 before, platform::Color32 after) {
    if (before == after) return;
    // Comes after the equality test, so painting a cell in the colour it already has keeps the
    // redo list.
    steps_.DropRedo();
    // A cell painted twice in one drag keeps the colour it had before the drag began.
    std::vector<CellChange>& open = steps_.Open();
    auto same = std::find_if(open.begin(), open.end(), [&](const CellChange& c) { return c.x == x && c.y == y; });
    // White to red, then red to blue, is kept as the one entry white to blue.
    if (same != open.end()) same->after = after;
    else open.push_back({x, y, before, after});
    if (!steps_.InGroup()) steps_.Commit();
}

std::vector<PixelHistory::CellChange> PixelHistory::Undo() {
    std::vector<CellChange> cells;
    // Copied last change first; the list stays empty when there is no step to undo.
    steps_.Undo([&](const std::vector<CellChange>& step) { cells.assign(step.rbegin(), step.rend()); });
    return cells;
}

std::vector<PixelHistory::CellChange> PixelHistory::Redo() {
    std::vector<CellChange> cells;
    steps_.Redo([&](const std::vector<CellChange>& step) { cells = step; });
    return cells;
}

void PixelHistory::Clear() { steps_.Clear(); }

}  // namespace huebloom
