/*
 * Passes a question from whoever asks to the popup that shows it, through one static slot. Ask
 * fills the slot, OnStart moves the question into the popup, and "yes" runs its remove and then,
 * on success, its after. Ask must therefore come before the popup starts, and a second Ask before
 * that replaces the first.
 */
#include "shell/DeletePagePopUp.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/IconButtonController.h"
#include "shell/PictureImport.h"
#include "shell/UserPages.h"

namespace huebloom {

namespace {

std::optional<DeletePagePopUp::Question>& Asked() {
    static std::optional<DeletePagePopUp::Question> asked;
    return asked;
}

}  // namespace

void DeletePageBadge::Describe(platform::Fields& f) { f.Method("AskToDelete", &DeletePageBadge::AskToDelete); }

void DeletePageBadge::AskToDelete() {
    PlayClickIfSoundOn();
    const platform::SceneObject* card = Owner()->Parent();
    const auto* icon = card ? card->GetComponent<IconButtonController>() : nullptr;
    if (!icon || !UserPages::IsUserPage(icon->Page)) {
        platform::LogError("The delete badge on '" + Owner()->Path() + "' is not on a card of the user's own page");
        return;
    }
    // Checked before Ask, so a tap while another popup is open leaves the waiting question as it
    // was.
    if (GlobalVariables::isPopUpOpen || PopUp::TopOpen()) return;
    DeletePagePopUp::Ask(icon->Page);
    if (GameController* controller = GameController::Instance.Get()) controller->OpenPopUp(DeletePagePopUp::kPopUp);
}

void DeletePagePopUp::Ask(const platform::PageConfiguration& page) {
    // The page is captured by value, so the question does not depend on the card it came from.
    Ask(Question{[page] { return UserPages::Delete(page); }, [] { PictureImporter::ShowBucketGalleryAgain(); }});
}

void DeletePagePopUp::Ask(Question question) { Asked() = std::move(question); }

void DeletePagePopUp::Describe(platform::Fields& f) {
    PopUp::Describe(f);
    f.Field("yesButton", &DeletePagePopUp::yesButton)
        .Field("noButton", &DeletePagePopUp::noButton)
        .Method("OnYesButtonClicked", &DeletePagePopUp::OnYesButtonClicked);
}

void DeletePagePopUp::OnStart() {
    question_ = std::move(Asked());
    // Moving from an optional leaves it engaged, so it must be reset; otherwise a later popup
    // opened without Ask would take over an emptied question.
    Asked().reset();
    BindButton(yesButton, [this] { OnYesButtonClicked(); });
    BindCloseButton(noButton, BannerRule::GalleryOrPainting);
}

void DeletePagePopUp::OnYesButtonClicked() {
    if (!question_) return;
    // Moved to a local and cleared before closing, so a second tap on "yes" finds no question and
    // cannot delete twice.
    const Question question = std::move(*question_);
    question_.reset();
    OnCloseButtonClicked();
    // False means that something was left behind: the user is told, and after is not run.
    if (!question.remove()) {
        PictureImporter::ShowMessage("Your picture could not be deleted whole; the rest of it is still in the data folder.");
        return;
    }
    question.after();
}

}  // namespace huebloom
