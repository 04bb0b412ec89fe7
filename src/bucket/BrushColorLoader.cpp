/*
 * Passes a palette entry's colour to one shared, replaceable function and logs a warning when none
 * is installed or when it returns false.
 */
#include "bucket/BrushColorLoader.h"

#include "platform/core/log.h"

namespace huebloom {

namespace {

BrushColorLoader::SwatchColorWriter& Writer() {
    // Built on the first call, so installing a writer does not depend on the order in which other
    // statics are initialised.
    static BrushColorLoader::SwatchColorWriter writer;
    return writer;
}

}  // namespace

void BrushColorLoader::SetSwatchColorWriter(SwatchColorWriter writer) { Writer() = std::move(writer); }

void BrushColorLoader::GiveEntryColor(platform::SceneObject& entry, const platform::Color& color) {
    if (!Writer()) {
        platform::LogWarning("BrushColorLoader: no swatch colour writer is installed; '" + entry.Path() +
                             "' shows its colour only");
        return;
    }
    if (!Writer()(entry, color)) platform::LogWarning("Brush palette entry '" + entry.Path() + "' has no swatch component");
}

}  // namespace huebloom
