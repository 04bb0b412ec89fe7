/*
 * Turns a JSON text of colour codes into colours and deals them out to the children of a palette
 * object. Load reads the text, ReadColorCodes parses it through DecodeColorCode, and the subclass
 * hooks decide the order and pass the colour on. A text that cannot be read or parsed ends the
 * load, while a single bad code is replaced and the load goes on. A pick later takes its colour
 * from the toggle's image, not from entryColors_.
 */
#include "bucket/PaletteLoader.h"

#include <algorithm>
#include <string>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/ui/image.h"

namespace huebloom {

using platform::Color;
using platform::Json;

void PaletteLoader::Describe(platform::Fields& f) {
    f.Field("toggleGroup", &PaletteLoader::toggleGroup)
        .Field("colorToSet", &PaletteLoader::colorToSet)
        .Method("OnSelectPickColor", &PaletteLoader::OnSelectPickColor);
}

std::optional<Color> PaletteLoader::DecodeColorCode(const Json& value) {
    std::string text = platform::JsonValueText(value);
    // For the text "FF0000" with its quotes, first is 1 and last is 6, so six characters remain
    // and "#FF0000" is parsed. A text of nothing but quotes, or an empty one, has no first and
    // gives no colour.
    const size_t first = text.find_first_not_of('"');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of('"');
    return platform::ParseHtmlColor("#" + text.substr(first, last - first + 1));
}

std::optional<std::vector<Color>> PaletteLoader::ReadColorCodes(std::string_view text) {
    platform::JsonParseResult parsed = platform::ParseJson(text);
    if (!parsed) {
        platform::LogError(std::string("The palette ") + kResourcePath + " is not JSON: " + parsed.error);
        return std::nullopt;
    }
    const Json& list = *parsed.value;
    if (!list.is_array() && !list.is_object()) {
        platform::LogError(std::string("The palette ") + kResourcePath + " is not a list of colour codes");
        return std::nullopt;
    }
    std::vector<Color> colors;
    for (const Json& value : list) {
        std::optional<Color> c = DecodeColorCode(value);
        if (!c) {
            platform::LogWarning("Palette code " + platform::JsonValueText(value).substr(0, 32) +
                                 " is not a colour; its entry shows transparent black");
            c = Color(0, 0, 0, 0);
        }
        colors.push_back(*c);
    }
    return colors;
}

void PaletteLoader::OnStart() { Load(); }

void PaletteLoader::Load() {
    // Cleared before anything can fail, so a failed load leaves no colours from an earlier one.
    entryColors_.clear();
    std::optional<std::string> text = platform::Resources::ReadText(kResourcePath, kMaxResourceBytes);
    if (!text) {
        platform::LogError(std::string("The palette ") + kResourcePath + " could not be read");
        return;
    }
    std::optional<std::vector<Color>> colors = ReadColorCodes(*text);
    if (!colors) return;
    // Reversed before the list is cut to the entries: of five codes on three entries, codes 4, 3
    // and 2 are shown.
    if (Order() == PaletteOrder::Reversed) std::reverse(colors->begin(), colors->end());

    const int entries = Owner()->ChildCount();
    if (static_cast<int>(colors->size()) > entries) {
        platform::LogWarning("The palette has " + std::to_string(colors->size()) + " colours for " + std::to_string(entries) +
                             " entries on '" + Owner()->Path() + "'; the rest are not shown");
    }
    const int count = std::min(entries, static_cast<int>(colors->size()));
    for (int i = 0; i < count; ++i) {
        platform::SceneObject* entry = Owner()->Child(i);
        const Color& color = (*colors)[static_cast<size_t>(i)];
        GiveEntryColor(*entry, color);
        platform::Image* image = entry->ChildCount() > 0 ? entry->Child(0)->GetComponent<platform::Image>() : nullptr;
        if (image) image->SetColor(color);
        else platform::LogWarning("Palette entry '" + entry->Path() + "' has no image on its first child to show its colour");
        // Recorded even when the image is missing, so that index i here stays entry i.
        entryColors_.push_back(color);
    }
}

void PaletteLoader::OnSelectPickColor() {
    BeforePick();
    platform::ToggleGroup* group = toggleGroup.Get();
    if (!group) return;
    // With no toggle on, colorToSet keeps its value; with several on, the last one that has an
    // image wins.
    for (platform::Toggle* toggle : group->ActiveToggles()) {
        if (const auto* image = toggle->Owner()->GetComponentInChildren<platform::Image>()) colorToSet = image->color;
    }
}

}  // namespace huebloom
