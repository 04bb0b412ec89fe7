// The small dot on a palette button that shows the colour in use, so the user sees it without
// opening the palette: every frame it takes the bucket page's fill colour when it is given the page
// set-up, the brush's colour when it is given the brush, or else the colour of the first image of its
// palette's chosen entry (the image that shows the entry's colour), which serves any palette built
// from the shared entry layout. It does not choose colours itself. Relies on PaintSetUp, the brush
// configuration, the UI toggle group and image.
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class BrushConfiguration;
class Fields;
class ToggleGroup;
}  // namespace platform

namespace huebloom {

class PaintSetUp;

class CurrentColorSwatch : public platform::Component {
public:
    platform::Ref<PaintSetUp> bucketPaintSetUp;
    platform::Ref<platform::BrushConfiguration> brushTool;
    platform::Ref<platform::ToggleGroup> toggleGroup;

    static void Describe(platform::Fields& f);
    void OnLateUpdate() override;

private:
    // The chosen entry's colour; nothing before the palette has been filled.
    std::optional<platform::Color> ChosenEntryColor() const;
};

}  // namespace huebloom
