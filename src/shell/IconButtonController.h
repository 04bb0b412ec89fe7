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

    platform::PageConfiguration Page;

    platform::Routine SetButtonInteractable();
    void OnButtonClick();

    // The saved thumbnail of `page` as a sprite of its bottom-left 440 × 330 texels, or nothing when
    // the page was never coloured or the file is damaged (logged).
    static std::shared_ptr<platform::Sprite> LoadThumbnail(const platform::PageConfiguration& page);

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
