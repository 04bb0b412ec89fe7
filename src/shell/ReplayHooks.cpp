/*
 * Keeps one entry of callbacks per paint mode and builds the two that modes with page cards share.
 * Register fills the table, and Find and Shown look an entry up, giving null where a mode has
 * none. The callbacks look up the page at each call, so they keep no pointer to one.
 */
#include "shell/ReplayHooks.h"

#include <map>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "shell/GlobalVariables.h"
#include "shell/IconButtonController.h"
#include "shell/ModeHooks.h"

namespace huebloom {

namespace {

// Built on first use, so a mode may register during static initialisation, whatever order the
// files are initialised in.
std::map<PaintType, ReplayHookEntry>& Entries() {
    static std::map<PaintType, ReplayHookEntry> entries;
    return entries;
}

}  // namespace

// A second entry for a mode replaces the first. Map nodes stay in place, so a pointer from Find
// outlasts the registration of other modes.
void ReplayHooks::Register(PaintType mode, ReplayHookEntry entry) { Entries()[mode] = std::move(entry); }

const ReplayHookEntry* ReplayHooks::Find(PaintType mode) {
    auto it = Entries().find(mode);
    return it == Entries().end() ? nullptr : &it->second;
}

namespace {

// The page's sharp outline where it has one, else the one it shows.
std::shared_ptr<platform::Sprite> OutlineOf(const platform::PageConfiguration& page) {
    std::shared_ptr<platform::Texture2D> outline = page.OutlineSharp();
    if (!outline) outline = page.Outline();
    return outline ? platform::Sprite::Create(outline) : nullptr;
}

}  // namespace

// Sets `cardPicture` and `outline`; the entry's other fields stay as the caller left them.
void ReplayHooks::UsePageCards(ReplayHookEntry& entry, PaintType mode,
                               std::function<const platform::PageConfiguration*()> screenPage) {
    entry.cardPicture = [mode](platform::SceneObject& card) -> std::optional<std::filesystem::path> {
        const IconButtonController* icon = card.GetComponent<IconButtonController>();
        if (!icon) return std::nullopt;
        std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(mode, icon->Page.uniqueId);
        return saved ? std::optional(saved->path) : std::nullopt;
    };
    entry.outline = [screenPage = std::move(screenPage)](platform::SceneObject* card) -> std::shared_ptr<platform::Sprite> {
        if (card) {
            const IconButtonController* icon = card->GetComponent<IconButtonController>();
            return icon ? OutlineOf(icon->Page) : nullptr;
        }
        const platform::PageConfiguration* page = screenPage ? screenPage() : nullptr;
        return page ? OutlineOf(*page) : nullptr;
    };
}

const ReplayHookEntry* ReplayHooks::Shown() {
    const std::optional<PaintType> mode = ParsePaintType(GlobalVariables::currentPaintCategory);
    return mode ? Find(*mode) : nullptr;
}

}  // namespace huebloom
