// The bucket page's undo and redo steps. Each step keeps only the spans one fill painted, with their
// old colours run-length coded, and the one colour the fill wrote, so even a fill of the whole page
// costs a span list rather than a copy of the page. It knows nothing of textures or input (the
// BucketHistory component uploads and listens); it relies on the fill tool's FillRecorder calls and
// keeps its steps in the engine's UndoStack (the bounds, the oldest dropped first, redo emptied).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "bucket/FloodFillTools.h"
#include "platform/core/types.h"
#include "platform/core/undostack.h"

namespace Tintwork {

// The rows a step changed, inclusive.
struct ChangedRows {
    int minRow = 0;
    int maxRow = -1;
    friend bool operator==(const ChangedRows&, const ChangedRows&) = default;
};

class FillHistory : public FillRecorder {
public:
    static constexpr size_t kMaxSteps = 100;
    static constexpr size_t kMaxBytes = 16u << 20;

    void BeginFill(platform::Color32 color) override;
    void BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) override;
    // A styled fill: redo paints it again through `repaint`.
    void PaintedOver(std::span<const uint8_t> pixels, std::function<void(std::span<uint8_t>)> repaint,
                     size_t repaintBytes) override;
    // Keeps the step unless it changed no pixel's colour; a kept step empties the redo list.
    void EndFill() override;

    // Records, before it happens, that the whole layer becomes `color` (a clear).
    void RecordWholeLayer(std::span<const uint8_t> pixels, platform::Color32 color);

    // Takes back the last step (or does again the last undone one) in `pixels`, a layer `width`
    // pixels wide; the rows it changed, or nothing when there was no step. A layer that no longer
    // fits the steps (another page size) drops the whole history with an error logged.
    std::optional<ChangedRows> Undo(std::span<uint8_t> pixels, int width);
    std::optional<ChangedRows> Redo(std::span<uint8_t> pixels, int width);

    // Where the step the next Undo (or Redo) changes lies, as (first pixel, length) spans; empty
    // when there is none. What those pixels become is read from the layer after the change.
    std::vector<std::pair<uint32_t, uint32_t>> NextUndoSpans() const { return SpansOf(steps_.NextUndo()); }
    std::vector<std::pair<uint32_t, uint32_t>> NextRedoSpans() const { return SpansOf(steps_.NextRedo()); }

    void Clear();
    size_t UndoCount() const { return steps_.UndoCount(); }
    size_t RedoCount() const { return steps_.RedoCount(); }
    // The memory the kept steps hold.
    size_t Bytes() const { return steps_.Bytes(); }

private:
    struct Run {
        uint32_t length;
        platform::Color32 color;
    };
    struct Span {
        uint32_t firstPixel;
        uint32_t length;
        uint32_t firstRun;  // its runs end where the next span's begin
    };
    struct Step {
        platform::Color32 color;
        std::vector<Span> spans;
        std::vector<Run> runs;
        // A styled fill's way to paint its colours again; empty for a fill of one colour, which
        // redo writes from `color`.
        std::function<void(std::span<uint8_t>)> repaint;
        size_t repaintBytes;
        bool changesSomething;  // set by BeginFill (an initialiser here trips clang 14 on optional::emplace)
        static size_t Bytes(const Step& s) {
            return sizeof(Step) + s.spans.capacity() * sizeof(Span) + s.runs.capacity() * sizeof(Run) + s.repaintBytes;
        }
    };

    static std::vector<std::pair<uint32_t, uint32_t>> SpansOf(const Step* step);
    bool Fits(const Step* step, std::span<uint8_t> pixels, int width);
    static ChangedRows RowsOf(const Step& step, int width);

    platform::UndoStack<Step> steps_{kMaxSteps, kMaxBytes, &Step::Bytes};
    std::optional<Step> open_;
};

}  // namespace Tintwork
