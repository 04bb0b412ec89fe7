/*
 * Keeps steps of tile images on an undo and a redo stack and moves a step across by swapping its
 * images with the surface. bytes_ must equal the sum of BytesOf over both stacks, so every change
 * to a stack adjusts it.
 */
#include "platform/brushcanvas/undohistory.h"

namespace platform {

UndoHistory::UndoHistory(size_t maxSteps, size_t maxBytes) : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

size_t UndoHistory::BytesOf(const Step& step) {
    size_t bytes = step.size() * sizeof(PaintSurface::TileImage);
    for (const auto& image : step)
        if (image.pixels) bytes += PaintSurface::kTileBytes;
    return bytes;
}

void UndoHistory::Push(Step step) {
    if (step.empty()) return;
    // A new step makes the undone ones unreachable, so their bytes are taken off before they are
    // dropped.
    for (const Step& s : redo_) bytes_ -= BytesOf(s);
    redo_.clear();
    bytes_ += BytesOf(step);
    undo_.push_back(std::move(step));
    Trim();
}

void UndoHistory::Trim() {
    // The newest step is always kept, even alone above the byte bound: losing it would lose the
    // only way back from the line just drawn.
    while (undo_.size() > 1 && (undo_.size() + redo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= BytesOf(undo_.front());
        undo_.pop_front();
    }
}

bool UndoHistory::Undo(PaintSurface& surface) {
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    const size_t before = BytesOf(step);
    surface.SwapTiles(step);
    // The swap can change a step's size: one that first painted 3 empty tiles holds no pixels
    // until it is undone, then 3 * 32768 bytes.
    bytes_ = bytes_ - before + BytesOf(step);
    redo_.push_back(std::move(step));
    return true;
}

bool UndoHistory::Redo(PaintSurface& surface) {
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    const size_t before = BytesOf(step);
    surface.SwapTiles(step);
    // Measured again as in Undo, since redoing may hand empty tiles back to the step.
    bytes_ = bytes_ - before + BytesOf(step);
    undo_.push_back(std::move(step));
    return true;
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}

}  // namespace platform
