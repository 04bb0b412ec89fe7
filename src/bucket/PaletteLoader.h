// The shared half of the three palette loaders (bucket, brush and splash screens): reads the packed
// colour codes "Json/ColorsCode" once when the screen's objects start, hands colour i to palette entry
// i (child i of the loader's object; the first child of each entry shows the colour), and keeps the
// colour of the entry picked last. The subclasses choose the list order and what else an entry is
// told. It plays no part in filling or painting; relies on resources.h, json.h and the UI toggles.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/ui/togglegroup.h"

namespace platform {
class Fields;
}

namespace huebloom {

enum class PaletteOrder { AsInFile, Reversed };

class PaletteLoader : public platform::Component {
public:
    static constexpr const char* kResourcePath = "Json/ColorsCode";
    // The palette file is a few hundred bytes; anything this large is not one.
    static constexpr uint64_t kMaxResourceBytes = 1u << 20;

    platform::Ref<platform::ToggleGroup> toggleGroup;
    platform::Color colorToSet{1, 1, 1, 1};

    static void Describe(platform::Fields& f);

    void OnStart() override;
    // The colour of the picked entry: the first image on the toggle that is on, or below it.
    void OnSelectPickColor();

    // One code: its JSON text without the quotes around it, after a "#", as an HTML colour. Nothing
    // for a code that is no colour ("#FF0000" with its own "#" is one of those).
    static std::optional<platform::Color> DecodeColorCode(const platform::Json& value);
    // Every code of a palette text (an array, or an object whose values are read in order); a code
    // that does not parse gives transparent black, with a warning. Nothing, with an error logged,
    // for a text that is not such a list.
    static std::optional<std::vector<platform::Color>> ReadColorCodes(std::string_view text);

    // The colours as the entries received them, in entry order (after the last load).
    const std::vector<platform::Color>& EntryColors() const { return entryColors_; }

protected:
    virtual PaletteOrder Order() const = 0;
    // Anything an entry holds besides its image (a component's colour field).
    virtual void GiveEntryColor(platform::SceneObject& entry, const platform::Color& color) = 0;
    virtual void BeforePick() {}

private:
    void Load();
    std::vector<platform::Color> entryColors_;
};

}  // namespace huebloom
