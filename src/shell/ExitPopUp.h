// The exit confirmation opened by the back button: its question depends on depth and mode; on the
// bucket screen it saves the picture as soon as it opens. Yes quits the app 0.5 s later on the main
// menu and otherwise goes back one screen with isBackToDrawingMenu set; No closes it under the
// banner rule. Buttons and text are found by name. Relies on PopUp, SceneFader, GameController and
// the mode hook table.
#pragma once

#include <string>

#include "platform/core/routine.h"
#include "shell/PopUp.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace huebloom {

class ExitPopUp : public PopUp {
public:
    static constexpr float kQuitDelaySeconds = 0.5f;

    platform::Ref<platform::Button> okButton;
    platform::Ref<platform::Button> cancelButton;
    platform::Ref<platform::Text> confirmationText;

    void OnOpenChangePopUpText();
    void OnOKButtonClicked();
    // Waits 0.5 s, destroys the banner again and quits. Runs on the game controller, so the popup's
    // own destruction at the same moment cannot cancel it.
    static platform::Routine QuitApp();
    // Below the main menu: back one screen, counted as a return to the gallery (the rate-us decision).
    static void LeaveToGallery();

    // The question for a depth and category.
    static const char* QuestionFor(int depth, const std::string& category);

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
