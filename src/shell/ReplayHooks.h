// The table through which the shell's replay buttons reach the modes that record their pictures,
// without linking them: each mode says what its painting screen has recorded so far, where a
// gallery card's saved picture is, and what is laid over its colours. A mode with no entry shows
// no replay button. Relies on ReplayRecord, ReplayPopUp and PaintType.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "shell/PaintType.h"
#include "shell/ReplayPopUp.h"
#include "shell/ReplayRecord.h"

namespace platform {
class SceneObject;
class Sprite;
struct PageConfiguration;
}  // namespace platform

namespace huebloom {

struct ReplayHookEntry {
    // The painting screen's record as it stands (saved or not); nothing when no page is open.
    std::function<std::optional<ReplayRecord>()> current;
    // Whether it holds a step yet (asked every frame: it must not copy the record).
    std::function<bool()> hasSteps;
    // The saved picture a gallery card stands for; nothing when it has none.
    std::function<std::optional<std::filesystem::path>(platform::SceneObject& card)> cardPicture;
    // Laid over the colours (the page's outline), for the screen (null card) or a card; may be null.
    std::function<std::shared_ptr<platform::Sprite>(platform::SceneObject* card)> outline;
    ReplayPopUp::Cells cells = ReplayPopUp::Cells::Smooth;
};

class ReplayHooks {
public:
    static void Register(PaintType mode, ReplayHookEntry entry);
    static const ReplayHookEntry* Find(PaintType mode);
    // The entry of the mode shown now (GlobalVariables::currentPaintCategory).
    static const ReplayHookEntry* Shown();
    // For a mode whose gallery cards stand for pages (each with its IconButtonController): fills the
    // entry's `cardPicture` (the card's saved picture) and `outline` (the card's page outline, or on
    // the screen that of `screenPage()`, which may give null).
    static void UsePageCards(ReplayHookEntry& entry, PaintType mode,
                             std::function<const platform::PageConfiguration*()> screenPage);
};

}  // namespace huebloom
