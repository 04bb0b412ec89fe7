/*
 * Connects the fill canvas to two records of the same events: history_, which can restore pixels,
 * and replay_, which lists the steps. Fills arrive through the recorder installed in OnStart,
 * while undo, redo and clear are reported to replay_ from here. Undo and Redo share TakeStep,
 * which changes the canvas' pixels in place and then uploads the changed rows.
 */
#include "bucket/BucketHistory.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/undostack.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

platform::Ref<BucketHistory> BucketHistory::Instance;

void BucketHistory::Describe(platform::Fields& f) {
    f.Field("paintEngine", &BucketHistory::paintEngine).Method("Undo", &BucketHistory::Undo).Method("Redo", &BucketHistory::Redo);
}

void BucketHistory::OnCreate() { Instance = this; }

// Looks the canvas up on first use and keeps it in paintEngine; the result is null if no such
// object or component exists.
Tintwork::Tintwork* BucketHistory::Canvas() {
    if (!paintEngine) {
        if (platform::SceneObject* o = platform::FindObject("PaintCanvas")) paintEngine = o->GetComponent<Tintwork::Tintwork>();
    }
    return paintEngine.Get();
}

void BucketHistory::OnStart() {
    if (Tintwork::Tintwork* canvas = Canvas()) {
        // One recorder serves both records: replay_ is built with &history_ as its next recorder
        // and passes the calls on.
        canvas->FillTools().SetRecorder(&replay_);
        replay_.SetSeedSource([this] {
            const Tintwork::Tintwork* c = paintEngine.Get();
            // Asked again at the end of each recorded fill, so it reads the canvas' latest
            // pixelUV; (-1, -1) stands for no canvas.
            return c ? std::pair{static_cast<int>(c->pixelUV.x), static_cast<int>(c->pixelUV.y)} : std::pair{-1, -1};
        });
    } else platform::LogError("BucketHistory finds no fill canvas: fills cannot be undone");
}

void BucketHistory::OnDestroy() {
    // The fill tool was given the address of a member, which must not outlive this component.
    // Get() is used instead of Canvas() so that teardown starts no search.
    if (Tintwork::Tintwork* canvas = paintEngine.Get()) canvas->FillTools().SetRecorder(nullptr);
}

void BucketHistory::OnEnable() {
    undoKeys_ = platform::UndoKeys::Listen(*this, [this](platform::UndoCommand c) {
        // While a popup is open the keys must not change the page beneath it.
        if (GlobalVariables::isPopUpOpen) return;
        if (c == platform::UndoCommand::Undo) Undo();
        else Redo();
    });
}

void BucketHistory::OnUpdate() { buttons_.Show(history_.UndoCount() > 0, history_.RedoCount() > 0); }

void BucketHistory::OnDisable() { platform::UndoKeys::StopListening(undoKeys_); }

void BucketHistory::Show(std::optional<Tintwork::ChangedRows> rows) {
    Tintwork::Tintwork* canvas = paintEngine.Get();
    if (rows && canvas) canvas->UploadChangedRows(rows->minRow, rows->maxRow);
}

void BucketHistory::Undo() { TakeStep(ReplayStepKind::Undo); }

void BucketHistory::Redo() { TakeStep(ReplayStepKind::Redo); }

void BucketHistory::TakeStep(ReplayStepKind kind) {
    PlayBrushClickIfSoundOn();
    Tintwork::Tintwork* canvas = Canvas();
    if (!canvas) return;
    const bool undo = kind == ReplayStepKind::Undo;
    // Where the step lies is known only before it is taken; what it leaves there, only after.
    const std::vector<std::pair<uint32_t, uint32_t>> spans = undo ? history_.NextUndoSpans() : history_.NextRedoSpans();
    const std::optional<Tintwork::ChangedRows> rows =
        undo ? history_.Undo(canvas->pixels, canvas->texWidth) : history_.Redo(canvas->pixels, canvas->texWidth);
    // No rows means there was nothing to take back or redo, so no replay step is written and Show
    // does nothing.
    if (rows) replay_.Changed(kind, spans, canvas->pixels);
    Show(rows);
}

void BucketHistory::RecordClear(int newWidth, int newHeight) {
    Tintwork::Tintwork* canvas = Canvas();
    if (!canvas) return;
    const platform::Color32 white{255, 255, 255, 255};
    if (canvas->texWidth != newWidth || canvas->texHeight != newHeight) {
        // After a size change the stored pixel positions would point at the wrong places, so both
        // records start afresh and no Clear step is added.
        history_.Clear();
        replay_.Session().Restart(newWidth, newHeight, {});
        return;
    }
    // The buffer still holds the old picture here, which is what undoing the clear has to bring
    // back.
    history_.RecordWholeLayer(canvas->pixels, white);
    replay_.Cleared(static_cast<uint32_t>(newWidth) * static_cast<uint32_t>(newHeight), white);
}

}  // namespace huebloom
