#include "bucket/CurrentColorSwatch.h"

#include "bucket/PaintSetUp.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/core/layout.h"
#include "platform/ui/image.h"
#include "platform/ui/togglegroup.h"

namespace huebloom {

void CurrentColorSwatch::Describe(platform::Fields& f) {
    f.Field("bucketPaintSetUp", &CurrentColorSwatch::bucketPaintSetUp)
        .Field("brushTool", &CurrentColorSwatch::brushTool)
        .Field("toggleGroup", &CurrentColorSwatch::toggleGroup);
}

std::optional<platform::Color> CurrentColorSwatch::ChosenEntryColor() const {
    platform::ToggleGroup* group = toggleGroup.Get();
    if (!group) return std::nullopt;
    // The entries are read directly, not through the group: a closed palette is inactive, and its
    // toggles leave their group while they are.
    for (platform::SceneObject* entry : group->Owner()->Children()) {
        const auto* toggle = entry->GetComponent<platform::Toggle>();
        if (toggle && toggle->IsOn() && entry->ChildCount() > 0)
            if (const auto* image = entry->Child(0)->GetComponent<platform::Image>()) return image->GetColor();
    }
    return std::nullopt;
}

void CurrentColorSwatch::OnLateUpdate() {
    auto* dot = GetComponent<platform::Image>();
    if (!dot) return;
    std::optional<platform::Color> wanted;
    if (const PaintSetUp* page = bucketPaintSetUp.Get()) wanted = page->currentColor;
    else if (const platform::BrushConfiguration* tool = brushTool.Get()) wanted = tool->color;
    else wanted = ChosenEntryColor();
    // No colour known yet: the dot waits, unseen.
    const platform::Color shown = wanted.value_or(platform::Color{1, 1, 1, 0});
    if (dot->GetColor() != shown) dot->SetColor(shown);
}

}  // namespace huebloom
