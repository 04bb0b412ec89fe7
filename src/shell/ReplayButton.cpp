/*
 * Connects a replay button to the record of a picture and hands that record to ReplayPopUp. The
 * screen on display supplies its callbacks through ReplayHooks::Shown, and place decides which of
 * them are used. A screen's button is refreshed by OnUpdate and plays the record in progress,
 * while a card's button decides once in OnStart whether to show itself and loads its record only
 * in Play. Callbacks may be unset, so each is tested before it is called.
 */
#include "shell/ReplayButton.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"
#include "shell/IconButtonController.h"
#include "shell/ReplayHooks.h"
#include "shell/ReplaySession.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

namespace {

// A screen's button stays in place while there is nothing to watch yet, faded.
constexpr float kNothingYetAlpha = 0.4f;

}  // namespace

void ReplayButton::Describe(platform::Fields& f) {
    f.Enum("place", &ReplayButton::place, {{"Screen", ReplayButtonPlace::Screen}, {"Card", ReplayButtonPlace::Card}})
        .Method("Play", &ReplayButton::Play);
}

platform::SceneObject* ReplayButton::Card() const { return Owner()->Parent(); }

void ReplayButton::OnStart() {
    // Play measures the gallery's settling time from here.
    startedAt_ = platform::Time::time();
    if (platform::Button* b = GetComponent<platform::Button>()) {
        // The listener holds a Ref instead of a bare this, so a click that arrives after the
        // component has gone finds null and does nothing.
        platform::Ref<ReplayButton> self(this);
        b->onClick.AddListener([self] {
            if (ReplayButton* r = self.Get()) r->Play();
        });
    }
    if (place != ReplayButtonPlace::Card) return;
    const ReplayHookEntry* entry = ReplayHooks::Shown();
    platform::SceneObject* card = Card();
    std::optional<std::filesystem::path> picture = entry && entry->cardPicture && card ? entry->cardPicture(*card) : std::nullopt;
    // A record may still be waiting in SaveKeeper with no file written yet, so the pending bytes
    // count as well as the file. Only existence is tested here, not whether the record can be
    // read.
    const bool recorded = picture && (SaveKeeper::PendingBytes(ReplaySession::RecordPathFor(*picture)) ||
                                      platform::Storage::Exists(ReplaySession::RecordPathFor(*picture)));
    Owner()->SetActive(recorded);
}

void ReplayButton::OnUpdate() {
    if (place != ReplayButtonPlace::Screen) return;
    platform::Image* image = GetComponent<platform::Image>();
    if (!image) return;
    const ReplayHookEntry* entry = ReplayHooks::Shown();
    platform::Color c = image->color;
    c.a = entry && entry->hasSteps && entry->hasSteps() ? 1.0f : kNothingYetAlpha;
    // The colour is set only when the alpha changes, for example from 0.4 to 1 after the first
    // step, and not on every frame.
    if (c.a != image->color.a) image->SetColor(c);
}

void ReplayButton::Play() {
    // This check and the settling check come before the click sound, so a refused tap stays
    // silent.
    if (GlobalVariables::isPopUpOpen) return;
    // Like the card under it, a gallery's button takes taps only once the gallery has settled.
    if (place == ReplayButtonPlace::Card && platform::Time::time() - startedAt_ < IconButtonController::kInteractableDelaySeconds)
        return;
    const ReplayHookEntry* entry = ReplayHooks::Shown();
    if (!entry) {
        platform::LogInfo("This screen's pictures are not recorded; there is nothing to replay");
        return;
    }
    PlayClickIfSoundOn();
    if (place == ReplayButtonPlace::Screen) {
        // A page without a record and a record without steps are treated alike: a log line and no
        // popup.
        std::optional<ReplayRecord> record = entry->current ? entry->current() : std::nullopt;
        if (!record || record->steps.empty()) {
            platform::LogInfo("Nothing is painted on this page yet; there is nothing to replay");
            return;
        }
        // The record is moved into the popup and must not be used afterwards. A screen passes no
        // card to the outline callback; the gallery branch below passes its own.
        ReplayPopUp::Show(std::move(*record), entry->outline ? entry->outline(nullptr) : nullptr, entry->cells);
        return;
    }
    platform::SceneObject* card = Card();
    std::optional<std::filesystem::path> picture = entry->cardPicture && card ? entry->cardPicture(*card) : std::nullopt;
    std::optional<ReplayRecord> record = picture ? ReplaySession::LoadFor(*picture) : std::nullopt;
    // OnStart saw only that a record existed; one that cannot be loaded shows up here, and hiding
    // the button prevents further taps on it.
    if (!record) {
        Owner()->SetActive(false);
        return;
    }
    ReplayPopUp::Show(std::move(*record), entry->outline ? entry->outline(card) : nullptr, entry->cells);
}

}  // namespace huebloom
