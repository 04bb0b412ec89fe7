/*
 * Turns what happens on the pixel screen into steps of a replay. Painted cells gather in pending_
 * until Flush makes one step of them; a clear, undo or redo flushes first, so steps keep the order
 * in which they happened. The registered hooks reach the session through the current PixelPaint
 * instance.
 */
#include "pixel/PixelReplay.h"

#include "pixel/PixelPaint.h"
#include "pixel/PixelSaveFile.h"
#include "shell/ReplayHooks.h"

namespace huebloom {

namespace {

// A run of one cell, numbered row by row: cell (3, 2) at width 13 starts at 2 * 13 + 3 = 29.
PaintRun CellRun(int x, int y, int width, platform::Color32 color) {
    return {static_cast<uint32_t>(y) * static_cast<uint32_t>(width) + static_cast<uint32_t>(x), 1, color};
}

}  // namespace

void PixelReplay::Cell(int x, int y, int width, platform::Color32 color) {
    // Without the width check, x 13 in row 0 would be numbered as cell (0, 1).
    if (x < 0 || y < 0 || x >= width) return;
    pending_.push_back(CellRun(x, y, width, color));
}

void PixelReplay::Flush() {
    // Keeps empty steps out of the session.
    if (pending_.empty()) return;
    ReplayStep step;
    step.kind = ReplayStepKind::Cells;
    step.runs = std::move(pending_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    pending_.clear();
    session_.Add(std::move(step));
}

void PixelReplay::Cleared(int width, int height, platform::Color32 color) {
    Flush();
    ReplayStep step;
    step.kind = ReplayStepKind::Clear;
    // One run covers the page: 13 x 14 gives 182 cells from 0.
    step.runs.push_back({0, static_cast<uint32_t>(width) * static_cast<uint32_t>(height), color});
    session_.Add(std::move(step));
}

void PixelReplay::Changed(const std::vector<PixelHistory::CellChange>& changes, bool takeBack, int width) {
    Flush();
    ReplayStep step;
    step.kind = takeBack ? ReplayStepKind::Undo : ReplayStepKind::Redo;
    // In the order the screen applies them (an undo's already reversed), so a cell changed twice
    // ends as it does on the screen.
    for (const PixelHistory::CellChange& c : changes)
        step.runs.push_back(CellRun(c.x, c.y, width, takeBack ? c.before : c.after));
    session_.Add(std::move(step));
}

namespace {

// Null covers both a missing screen and a closed session.
ReplaySession* OpenSession() {
    PixelPaint* paint = PixelPaint::Instance.Get();
    return paint && paint->Replay().Session().IsOpen() ? &paint->Replay().Session() : nullptr;
}

}  // namespace

void RegisterPixelReplay() {
    ReplayHookEntry entry;
    entry.current = []() -> std::optional<ReplayRecord> {
        PixelPaint* paint = PixelPaint::Instance.Get();
        if (!paint || !OpenSession()) return std::nullopt;
        // Cells still pending would otherwise be absent from the record.
        paint->Replay().Flush();
        return OpenSession()->Record();
    };
    entry.hasSteps = [] {
        const ReplaySession* session = OpenSession();
        return session && session->StepCount() > 0;
    };
    // A pixel card stands for picture number <its place in the gallery>.
    entry.cardPicture = [](platform::SceneObject& card) -> std::optional<std::filesystem::path> {
        return PixelSaveFile::PathFor(card.SiblingIndex());
    };
    entry.cells = ReplayPopUp::Cells::Sharp;
    ReplayHooks::Register(PaintType::Pixel, std::move(entry));
}

}  // namespace huebloom
