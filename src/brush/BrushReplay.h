// What the brush page's replay record hears: each line as it ends, each undo and redo, a clear,
// and the page as it opened, written as the pixels each left on the shown page (paint over paper)
// where they moved by more than a few levels from what the record shows, so that every brush,
// mirror and undo records itself without a brush engine in the player and the JPEG's own grain on
// a reopened page is never recorded. The frame only copies the tiles a change touched; the
// comparison, the record's checkpoint and fold and its file are made by each save's companion on
// the page saver's worker (in the browser, in its slices between frames), and the file is written
// just before the page it names. A save names the count of changes it was taken at, so its
// checkpoint never claims steps the page did not hold. Relies on the brush canvas' change listener
// and save companions and the shell's ReplaySession.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/brushcanvas/brushpagecanvas.h"
#include "shell/ReplayRecord.h"

namespace huebloom {

class BrushRecording;

class BrushReplay {
public:
    // A pixel is recorded once a channel moves by more than this from what the record shows: a
    // JPEG at quality 100 keeps within it, a brush's faintest mark rarely does.
    static constexpr int kTolerance = 3;

    static BrushReplay& Shared();

    void Heard(const platform::BrushPageCanvas& canvas, platform::BrushPageCanvas::Change change, std::span<const int> tiles);
    // The companion that writes the record with the save the canvas is handing over; none when no
    // record is open for its page.
    std::shared_ptr<platform::SaveCompanion> CompanionFor(const platform::BrushPageCanvas& canvas, uint64_t changes);
    // After the canvas' own save handling: a record the worker could not write is kept to retry.
    void Saved(const platform::PageSaveResult& result);

    // The open page's record with every change heard so far (compared here for those the worker has
    // not reached); nothing when no page is open.
    std::optional<ReplayRecord> Current();
    // Whether the open page has made any step, without waiting for the worker.
    bool HasSteps() const;

private:
    void Open(const platform::BrushPageCanvas& canvas);

    std::shared_ptr<BrushRecording> recording_;
};

// Tells the replay buttons where brush pages keep their records (called by RegisterBrush).
void RegisterBrushReplay();

}  // namespace huebloom
