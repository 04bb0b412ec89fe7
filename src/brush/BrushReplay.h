// What the brush page's replay record hears: each line as it ends, each undo and redo, a clear,
// and the page as it opened, written as the pixels each left on the shown page (paint over paper)
// where they moved by more than a few levels from what the record shows, so that every brush,
// mirror and undo records itself without a brush engine in the player and the JPEG's own grain on
// a reopened page is never recorded. A page's saves are written on a worker and reported later,
// each naming the count of changes it was taken at: the record's checkpoint names the steps that
// count had made, so a save never claims steps it did not hold. Relies on the brush canvas' change
// and save listeners and the shell's ReplaySession.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/brushcanvas/brushpagecanvas.h"
#include "shell/ReplaySession.h"

namespace huebloom {

class BrushReplay {
public:
    // A pixel is recorded once a channel moves by more than this from what the record shows: a
    // JPEG at quality 100 keeps within it, a brush's faintest mark rarely does.
    static constexpr int kTolerance = 3;
    static constexpr size_t kKeptCounts = 64;

    static BrushReplay& Shared();

    void Heard(const platform::BrushPageCanvas& canvas, platform::BrushPageCanvas::Change change, std::span<const int> tiles);
    // After the canvas' own save handling: the record goes with the page bytes it wrote.
    void Saved(const platform::PageSaveResult& result);

    ReplaySession& Session() { return session_; }
    // The page the record now shows (RGBA rows from the bottom); empty when no page is open.
    std::span<const uint8_t> Shown() const { return shown_; }

private:
    void Open(const platform::BrushPageCanvas& canvas);
    ReplayStep Diff(const platform::BrushPageCanvas& canvas, std::span<const int> tiles, ReplayStepKind kind);

    ReplaySession session_;
    std::string pageId_;
    std::vector<uint8_t> shown_;
    // The canvas' change count after each step, with the steps the record then held.
    std::vector<std::pair<uint64_t, size_t>> stepsAt_;
};

// Tells the replay buttons where brush pages keep their records (called by RegisterBrush).
void RegisterBrushReplay();

}  // namespace huebloom
