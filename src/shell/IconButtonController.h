// One picture of the Bucket or Brush gallery: shows the user's saved colouring (the 440 × 330
// thumbnail "icons/<id>.jpg" in the data folder) when there is one, the page's icon sprite above it
// (or, on the blank page while it is unpainted, a badge that says it is a blank page to paint freely),
// and 2.1 s after start a tap selects the page and opens its painting screen. Paging and which icon
// is tappable are SwipeController's. Relies on the brush-canvas facility's page records and
// selection, codecs.h for the thumbnail, GlobalVariables and SceneFader.
#pragma once

#include <memory>

#include "platform/brushcanvas/brushcanvas.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "shell/PaintType.h"

namespace platform {
class Button;
class Fields;
class Sprite;
}  // namespace platform

namespace huebloom {

class IconButtonController : public platform::Component {
public:
    static constexpr float kInteractableDelaySeconds = 2.1f;
    static constexpr int kThumbnailWidth = 440;
    static constexpr int kThumbnailHeight = 330;
    // A thumbnail is a few tens of kilobytes; a file this large is not one.
    static constexpr uint64_t kMaxThumbnailBytes = 8u << 20;
    // The child shown on a page that is not a colouring page (the blank one) while it is unpainted.
    static constexpr const char* kBlankPageBadge = "BlankPage";
    // The largest saved page the gallery reads to check an icon against.
    static constexpr uint64_t kMaxSaveBytes = 32u << 20;

    platform::PageConfiguration Page;

    platform::Routine SetButtonInteractable();
    void OnButtonClick();

    // The saved thumbnail of `page` (a pending one kept in memory first) as a 440 × 330 sprite, or
    // nothing when the page was never coloured, the file is damaged or of another size, or the icon
    // cannot stand for the page of `mode` (older than it, or beside a page that does not load): all
    // logged. The gallery never shows colours the page will not open with.
    static std::shared_ptr<platform::Sprite> LoadThumbnail(const platform::PageConfiguration& page, PaintType mode);

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
