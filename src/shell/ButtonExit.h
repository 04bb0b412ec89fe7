// The back button of every screen, and the back key (Escape, or the phone's back key) that does the
// same: 2.1 s after the screen starts, a press goes straight back from a gallery, and opens the exit
// confirmation everywhere else; either way the side menu folds. The key is ignored while a popup or a
// transition covers the button, as the button itself cannot be reached then (the popup answers it
// itself); while the side menu or something else that folds (an open palette) is open the key only
// folds it. Relies on GlobalVariables, SceneFader, GameController and the side menu.
#pragma once

#include <functional>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ButtonExit : public platform::Component {
public:
    static constexpr float kRegisterDelaySeconds = 2.1f;

    platform::Routine RegisterEvent();
    void OnButtonExitClicked();

    // True once the button reacts (2.1 s after start).
    bool IsRegistered() const { return registered_; }

    // Something open over the screen that the back key folds before it leaves: `fold` folds it and
    // answers true, or answers false when it is not open. Removed by the id returned.
    static int AddFoldOnBack(std::function<bool()> fold);
    static void RemoveFoldOnBack(int id);

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnBackKey();

    bool registered_ = false;
    int backKeyListener_ = 0;
};

}  // namespace huebloom
