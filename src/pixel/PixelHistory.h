// The pixel painting's undo and redo steps: a step is every cell one tap, one held drag or one clear
// changed, with the colour each had before and after. Gestures open and close a step around their
// painting (nested opens join the outer step); a change made with no step open is a step alone.
// Knows nothing of textures: the painting screen applies what Undo and Redo hand back. The steps, their
// grouping and bound live in the engine's UndoStack.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/types.h"
#include "platform/core/undostack.h"

namespace huebloom {

class PixelHistory {
public:
    static constexpr size_t kMaxSteps = 100;

    struct CellChange {
        int x;
        int y;
        platform::Color32 before;
        platform::Color32 after;
    };

    void BeginStep();
    // Closes the step once every BeginStep has its EndStep; an empty step is dropped.
    void EndStep();
    // A cell changed colour (a change to the same colour is no change). Empties the redo list.
    void Record(int x, int y, platform::Color32 before, platform::Color32 after);

    // The cells to set back (each to `before`, in order), or to set again (each to `after`).
    // Empty when there is nothing to undo or redo. An open step is closed first.
    std::vector<CellChange> Undo();
    std::vector<CellChange> Redo();

    void Clear();
    size_t UndoCount() const { return steps_.UndoCount(); }
    size_t RedoCount() const { return steps_.RedoCount(); }

private:
    platform::UndoStack<std::vector<CellChange>> steps_{kMaxSteps};
};

}  // namespace huebloom
