// The splash screen's palette loader: the colour codes in reversed order (the last code goes to entry
// 0), shown by the entries' images only; a pick plays the brush click (when sound is on) and its
// colour, colorToSet, is the colour of the strokes drawn next. Relies on PaletteLoader.
#pragma once

#include "bucket/PaletteLoader.h"

namespace huebloom {

class StrokeColorLoader : public PaletteLoader {
protected:
    PaletteOrder Order() const override { return PaletteOrder::Reversed; }
    void GiveEntryColor(platform::SceneObject&, const platform::Color&) override {}
    void BeforePick() override;
};

}  // namespace huebloom
