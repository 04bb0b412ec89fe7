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

Tintwork::Tintwork* BucketHistory::Canvas() {
    if (!paintEngine) {
        if (platform::SceneObject* o = platform::FindObject("PaintCanvas")) paintEngine = o->GetComponent<Tintwork::Tintwork>();
    }
    return paintEngine.Get();
}

void BucketHistory::OnStart() {
    if (Tintwork::Tintwork* canvas = Canvas()) canvas->FillTools().SetRecorder(&history_);
    else platform::LogError("BucketHistory finds no fill canvas: fills cannot be undone");
}

void BucketHistory::OnDestroy() {
    if (Tintwork::Tintwork* canvas = paintEngine.Get()) canvas->FillTools().SetRecorder(nullptr);
}

void BucketHistory::OnEnable() {
    undoKeys_ = platform::UndoKeys::Listen(*this, [this](platform::UndoCommand c) {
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

void BucketHistory::Undo() {
    PlayBrushClickIfSoundOn();
    if (Tintwork::Tintwork* canvas = Canvas()) Show(history_.Undo(canvas->pixels, canvas->texWidth));
}

void BucketHistory::Redo() {
    PlayBrushClickIfSoundOn();
    if (Tintwork::Tintwork* canvas = Canvas()) Show(history_.Redo(canvas->pixels, canvas->texWidth));
}

void BucketHistory::RecordClear(int newWidth, int newHeight) {
    Tintwork::Tintwork* canvas = Canvas();
    if (!canvas) return;
    if (canvas->texWidth != newWidth || canvas->texHeight != newHeight) {
        history_.Clear();
        return;
    }
    history_.RecordWholeLayer(canvas->pixels, platform::Color32{255, 255, 255, 255});
}

}  // namespace huebloom
