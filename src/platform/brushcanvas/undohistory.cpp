#include "platform/brushcanvas/undohistory.h"

namespace platform {

UndoHistory::UndoHistory(size_t maxSteps, size_t maxBytes) : steps_(maxSteps, maxBytes, &UndoHistory::BytesOf) {}

size_t UndoHistory::BytesOf(const Step& step) {
    size_t bytes = step.size() * sizeof(PaintSurface::TileImage);
    for (const auto& image : step)
        if (image.pixels) bytes += PaintSurface::kTileBytes;
    return bytes;
}

void UndoHistory::Push(Step step) {
    if (step.empty()) return;
    steps_.Push(std::move(step));
}

// Swapping leaves the step holding what it took back, so redo is the same swap.
bool UndoHistory::Undo(PaintSurface& surface) {
    return steps_.Undo([&](Step& step) { surface.SwapTiles(step); });
}

bool UndoHistory::Redo(PaintSurface& surface) {
    return steps_.Redo([&](Step& step) { surface.SwapTiles(step); });
}

void UndoHistory::Clear() { steps_.Clear(); }

}  // namespace platform
