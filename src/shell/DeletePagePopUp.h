// Deleting one of the user's own pages from its gallery card: the card's small delete badge
// (DeletePageBadge) asks first in DeletePagePopUp, and "yes" removes the page's files and its
// colouring (UserPages::Delete) and builds the gallery again without it. Packed pages have no badge
// and are refused if asked. A mode above the shell asks about its own pictures the same way, with
// what removes them and what to show after. Relies on PopUp, GameController and UserPages.
#pragma once

#include <functional>
#include <optional>

#include "platform/brushcanvas/brushcanvas.h"
#include "shell/PopUp.h"

namespace platform {
class Button;
class Fields;
}  // namespace platform

namespace huebloom {

class DeletePageBadge : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    // Asks about the page of the card this badge is on.
    void AskToDelete();
};

class DeletePagePopUp : public PopUp {
public:
    static constexpr const char* kPopUp = "DeletePagePopUp";

    platform::Ref<platform::Button> yesButton;
    platform::Ref<platform::Button> noButton;

    struct Question {
        std::function<bool()> remove;  // false when not all of it could be removed (it has logged why)
        std::function<void()> after;   // once it is removed: the gallery without it
    };

    // The page the next popup asks about.
    static void Ask(const platform::PageConfiguration& page);
    static void Ask(Question question);

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnYesButtonClicked();

private:
    std::optional<Question> question_;
};

}  // namespace huebloom
