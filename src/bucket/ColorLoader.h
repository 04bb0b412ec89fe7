// The bucket screen's palette loader: the colour codes in the file's order, each given to its entry's
// ColorToggleController (which passes a pick on to the page set-up) and shown by the entry's image.
// Picking plays no sound here (the entry does). Relies on PaletteLoader for reading and picking.
#pragma once

#include "bucket/PaletteLoader.h"

namespace huebloom {

class ColorLoader : public PaletteLoader {
protected:
    PaletteOrder Order() const override { return PaletteOrder::AsInFile; }
    void GiveEntryColor(platform::SceneObject& entry, const platform::Color& color) override;
};

}  // namespace huebloom
