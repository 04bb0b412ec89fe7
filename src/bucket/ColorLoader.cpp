/*
 * Hands a colour to the entry's ColorToggleController, or logs a warning and leaves the entry as
 * it is when it has none.
 */
#include "bucket/ColorLoader.h"

#include "bucket/ColorToggleController.h"
#include "platform/core/log.h"

namespace huebloom {

void ColorLoader::GiveEntryColor(platform::SceneObject& entry, const platform::Color& color) {
    if (auto* controller = entry.GetComponent<ColorToggleController>()) controller->color = color;
    else platform::LogWarning("Bucket palette entry '" + entry.Path() + "' has no ColorToggleController");
}

}  // namespace huebloom
