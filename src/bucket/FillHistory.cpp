/*
 * Records what each fill is about to overwrite and puts it back, or paints it again, on request.
 * One step is open at a time: BeginFill opens it, BeforeSpan adds a span while the layer still
 * holds the old colours, PaintedOver follows for a styled fill, and EndFill moves the step to the
 * stack. Undo writes the old runs back; Redo writes the fill colour or calls the step's repaint.
 * Both first check the next step against the layer they are given, and a mismatch empties the
 * history.
 */
#include "bucket/FillHistory.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/log.h"

namespace Tintwork {

using platform::Color32;

namespace {

inline Color32 ColorAt(const uint8_t* pixels, size_t index) {
    Color32 c;
    std::memcpy(&c, pixels + index * 4, 4);
    return c;
}

}  // namespace

// A step still open from an earlier fill is discarded here, so a fill that never reached EndFill
// leaves nothing behind.
void FillHistory::BeginFill(Color32 color) {
    open_.emplace();
    open_->color = color;
    open_->changesSomething = false;
    open_->repaintBytes = 0;
}

// Has to run before the span is painted, because the old colours are read from `pixels` itself.
// Without an open step it does nothing.
void FillHistory::BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) {
    if (!open_ || length == 0) return;
    const size_t end = static_cast<size_t>(firstPixel) + length;
    // Dropping the open step makes the remaining calls of this fill do nothing, so half a fill
    // never reaches the stack.
    if (end * 4 > pixels.size()) {
        platform::LogError("Fill history: a span runs past the colour layer; this fill cannot be undone");
        open_.reset();
        return;
    }
    Step& step = *open_;
    // The run count is taken before this span's runs are added, which makes it the index of the
    // first of them.
    step.spans.push_back({firstPixel, length, static_cast<uint32_t>(step.runs.size())});
    const uint8_t* bytes = pixels.data();
    size_t i = firstPixel;
    while (i < end) {
        const Color32 old = ColorAt(bytes, i);
        // Equal neighbours join into one run: white, white, red, red, red is stored as {2, white}
        // and {3, red}. A run never crosses into the next span.
        size_t j = i + 1;
        while (j < end && std::memcmp(bytes + j * 4, bytes + i * 4, 4) == 0) ++j;
        step.runs.push_back({static_cast<uint32_t>(j - i), old});
        if (!(old == step.color)) step.changesSomething = true;
        i = j;
    }
}

// Runs after the styled colours are in the layer. BeforeSpan could only compare with the plain
// fill colour, so its answer is thrown away and worked out again from the final pixels.
void FillHistory::PaintedOver(std::span<const uint8_t> pixels, std::function<void(std::span<uint8_t>)> repaint,
                              size_t repaintBytes) {
    if (!open_) return;
    Step& step = *open_;
    // Whether the styled colours differ from the old ones anywhere: the old ones are the runs.
    step.changesSomething = false;
    for (size_t s = 0; s < step.spans.size() && !step.changesSomething; ++s) {
        // With two spans whose firstRun values are 0 and 2 and five runs in all, the first span
        // owns runs 0 and 1 and the last owns 2 to 4.
        const size_t runEnd = s + 1 < step.spans.size() ? step.spans[s + 1].firstRun : step.runs.size();
        size_t at = step.spans[s].firstPixel;
        for (size_t r = step.spans[s].firstRun; r < runEnd && !step.changesSomething; ++r) {
            const Run run = step.runs[r];
            // A layer too short to compare counts as changed, so the step is kept and nothing is
            // read past the end.
            if ((at + run.length) * 4 > pixels.size()) {
                step.changesSomething = true;
                break;
            }
            for (uint32_t k = 0; k < run.length; ++k) {
                if (!(ColorAt(pixels.data(), at + k) == run.color)) {
                    step.changesSomething = true;
                    break;
                }
            }
            at += run.length;
        }
    }
    step.repaint = std::move(repaint);
    // The closure's memory can't be seen from here, so the caller states it, and Step::Bytes adds
    // it to the step's size.
    step.repaintBytes = repaintBytes;
}

void FillHistory::EndFill() {
    if (!open_) return;
    Step step = std::move(*open_);
    open_.reset();
    // Leaving before Push means a fill without effect also leaves the redo list as it was.
    if (!step.changesSomething) return;
    // Step::Bytes counts capacity, not size, so spare room would be charged against the byte
    // limit.
    step.spans.shrink_to_fit();
    step.runs.shrink_to_fit();
    steps_.Push(std::move(step));
}

// The layer is stored as a single span running across all rows, and redo fills it with `color`. An
// empty layer gives a span of length zero, which records nothing.
void FillHistory::RecordWholeLayer(std::span<const uint8_t> pixels, Color32 color) {
    BeginFill(color);
    BeforeSpan(0, static_cast<uint32_t>(pixels.size() / 4), pixels);
    EndFill();
}

std::vector<std::pair<uint32_t, uint32_t>> FillHistory::SpansOf(const Step* step) {
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    if (!step) return spans;
    spans.reserve(step->spans.size());
    for (const Span& s : step->spans) spans.emplace_back(s.firstPixel, s.length);
    return spans;
}

// No step means false with the history untouched; a step that doesn't fit means false with both
// lists emptied, so `step` must not be used afterwards. Testing the width first also keeps the
// remainder from dividing by zero.
bool FillHistory::Fits(const Step* step, std::span<uint8_t> pixels, int width) {
    if (!step) return false;
    const bool fits = width > 0 && pixels.size() % (static_cast<size_t>(width) * 4) == 0 &&
                      std::all_of(step->spans.begin(), step->spans.end(), [&](const Span& s) {
                          return (static_cast<size_t>(s.firstPixel) + s.length) * 4 <= pixels.size();
                      });
    if (!fits) {
        platform::LogError("Fill history: the colour layer (" + std::to_string(pixels.size()) +
                           " bytes) no longer fits the steps; the history is dropped");
        Clear();
    }
    return fits;
}

// Needs a width above zero, which Fits has checked. A span may cover several rows: first pixel 0,
// length 128 and width 16 give rows 0 to 127 / 16 = 7.
ChangedRows FillHistory::RowsOf(const Step& step, int width) {
    ChangedRows rows;
    if (step.spans.empty()) return rows;
    const auto w = static_cast<uint32_t>(width);
    uint32_t lo = UINT32_MAX;
    uint32_t hi = 0;
    for (const Span& s : step.spans) {
        lo = std::min(lo, s.firstPixel / w);
        hi = std::max(hi, (s.firstPixel + s.length - 1) / w);
    }
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

std::optional<ChangedRows> FillHistory::Undo(std::span<uint8_t> pixels, int width) {
    if (!Fits(steps_.NextUndo(), pixels, width)) return std::nullopt;
    ChangedRows rows;
    // The runs hold no positions, so `at` rebuilds them by adding up lengths from the span's first
    // pixel.
    steps_.Undo([&](const Step& step) {
        uint8_t* out = pixels.data();
        for (size_t s = 0; s < step.spans.size(); ++s) {
            const size_t runEnd = s + 1 < step.spans.size() ? step.spans[s + 1].firstRun : step.runs.size();
            size_t at = step.spans[s].firstPixel;
            for (size_t r = step.spans[s].firstRun; r < runEnd; ++r) {
                const Run run = step.runs[r];
                for (uint32_t k = 0; k < run.length; ++k) std::memcpy(out + (at + k) * 4, &run.color, 4);
                at += run.length;
            }
        }
        rows = RowsOf(step, width);
    });
    return rows;
}

std::optional<ChangedRows> FillHistory::Redo(std::span<uint8_t> pixels, int width) {
    if (!Fits(steps_.NextRedo(), pixels, width)) return std::nullopt;
    ChangedRows rows;
    steps_.Redo([&](const Step& step) {
        // Taken before painting because the repaint branch returns early.
        rows = RowsOf(step, width);
        if (step.repaint) {
            step.repaint(pixels);
            return;
        }
        uint8_t* out = pixels.data();
        for (const Span& span : step.spans) {
            for (uint32_t k = 0; k < span.length; ++k)
                std::memcpy(out + (static_cast<size_t>(span.firstPixel) + k) * 4, &step.color, 4);
        }
    });
    return rows;
}

// Drops the open fill as well, so its later calls are ignored until the next BeginFill.
void FillHistory::Clear() {
    steps_.Clear();
    open_.reset();
}

}  // namespace Tintwork
