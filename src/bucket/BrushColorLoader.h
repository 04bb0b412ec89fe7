// The brush screen's palette loader: the colour codes in reversed order (the last code goes to entry
// 0), each shown by the entry's image and handed to the entry's swatch component through the writer
// the brush screen installs (the swatch type belongs to the brush canvas, which this library does not
// link). Picking plays no sound. Relies on PaletteLoader for reading and picking.
#pragma once

#include <functional>

#include "bucket/PaletteLoader.h"

namespace huebloom {

class BrushColorLoader : public PaletteLoader {
public:
    // Gives one swatch entry its colour; false when the entry has no swatch component.
    using SwatchColorWriter = std::function<bool(platform::SceneObject& entry, const platform::Color& color)>;
    // Installed once by the brush screen's registration; empty removes it.
    static void SetSwatchColorWriter(SwatchColorWriter writer);

protected:
    PaletteOrder Order() const override { return PaletteOrder::Reversed; }
    void GiveEntryColor(platform::SceneObject& entry, const platform::Color& color) override;
};

}  // namespace huebloom
