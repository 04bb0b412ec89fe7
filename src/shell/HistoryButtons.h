// The undo and redo buttons of a painting screen ("Button_Undo", "Button_Redo"), shown as disabled
// while there is nothing to take back or to do again. It keeps no history: the screen says each
// frame what its own history can do. Relies on the UI button and the objects' names.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Button;
}

namespace huebloom {

class HistoryButtons {
public:
    static constexpr const char* kUndoName = "Button_Undo";
    static constexpr const char* kRedoName = "Button_Redo";

    void Show(bool canUndo, bool canRedo);

private:
    platform::Ref<platform::Button> undo_;
    platform::Ref<platform::Button> redo_;
    bool looked_ = false;
};

}  // namespace huebloom
