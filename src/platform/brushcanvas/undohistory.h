// The brush canvas' undo and redo: each step is the set of tile images a line or a clear replaced.
// Undoing swaps them back into the surface, which leaves the step holding what it undid, so redo is
// the same swap. At most 50 steps or 64 MB of tiles are kept (undo and redo together), the oldest
// dropped first; a new step empties redo. Relies on PaintSurface and the engine's UndoStack.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/brushcanvas/paintsurface.h"
#include "platform/core/undostack.h"

namespace platform {

class UndoHistory {
public:
    static constexpr size_t kMaxSteps = 50;
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    explicit UndoHistory(size_t maxSteps = kMaxSteps, size_t maxBytes = kMaxBytes);

    // A finished step; one that replaced nothing is not kept.
    void Push(std::vector<PaintSurface::TileImage> step);
    bool Undo(PaintSurface& surface);
    bool Redo(PaintSurface& surface);
    void Clear();

    size_t UndoCount() const { return steps_.UndoCount(); }
    size_t RedoCount() const { return steps_.RedoCount(); }
    size_t Bytes() const { return steps_.Bytes(); }

private:
    using Step = std::vector<PaintSurface::TileImage>;
    static size_t BytesOf(const Step& step);

    UndoStack<Step> steps_;
};

}  // namespace platform
