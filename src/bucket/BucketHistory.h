// The bucket screen's undo and redo: the buttons beside the palette and Ctrl+Z / Ctrl+Y /
// Ctrl+Shift+Z. It makes the canvas' fill tool report every fill to its FillHistory (and the replay
// record), records a clear as one step, and after an undo or redo uploads the rows that changed, which is what the save on
// leaving compares and writes. Its buttons look disabled while there is nothing to undo or redo. Lives with the screen: a
// reopened page starts with no history.
#pragma once

#include "bucket/BucketReplay.h"
#include "bucket/FillHistory.h"
#include "bucket/Tintwork.h"
#include "platform/core/scene.h"
#include "shell/HistoryButtons.h"

namespace platform {
class Fields;
}

namespace huebloom {

class BucketHistory : public platform::Component {
public:
    // The bucket screen shown last; empty once it is gone.
    static platform::Ref<BucketHistory> Instance;

    // The fill canvas; found by the name "PaintCanvas" when not set.
    platform::Ref<Tintwork::Tintwork> paintEngine;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Undo();
    void Redo();
    // Before the page is whitened: the clear becomes one step (a clear to another page size drops
    // the history instead, since its steps no longer fit).
    void RecordClear(int newWidth, int newHeight);

    Tintwork::FillHistory& History() { return history_; }
    // The page's replay record, fed by the same fills, undos, redos and clears.
    BucketReplay& Replay() { return replay_; }

private:
    Tintwork::Tintwork* Canvas();
    void Show(std::optional<Tintwork::ChangedRows> rows);
    void TakeStep(ReplayStepKind kind);

    Tintwork::FillHistory history_;
    BucketReplay replay_{&history_};
    int undoKeys_ = 0;
    HistoryButtons buttons_;
};

}  // namespace huebloom
