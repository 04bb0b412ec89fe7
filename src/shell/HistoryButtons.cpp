#include "shell/HistoryButtons.h"

#include "platform/ui/button.h"

namespace huebloom {

namespace {

platform::Button* ButtonNamed(const char* name) {
    platform::SceneObject* o = platform::FindObject(name);
    return o ? o->GetComponent<platform::Button>() : nullptr;
}

}  // namespace

void HistoryButtons::Show(bool canUndo, bool canRedo) {
    // Looked up once: the buttons live as long as the screen that asks.
    if (!looked_) {
        looked_ = true;
        undo_ = ButtonNamed(kUndoName);
        redo_ = ButtonNamed(kRedoName);
    }
    if (platform::Button* b = undo_.Get(); b && b->IsInteractable() != canUndo) b->SetInteractable(canUndo);
    if (platform::Button* b = redo_.Get(); b && b->IsInteractable() != canRedo) b->SetInteractable(canRedo);
}

}  // namespace huebloom
