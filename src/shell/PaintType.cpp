/*
 * Maps modes to names; parsing compares against the same names, so both directions stay in step.
 */
#include "shell/PaintType.h"

namespace huebloom {

std::string_view PaintTypeName(PaintType type) {
    switch (type) {
        case PaintType::Brush: return "Brush";
        case PaintType::Bucket: return "Bucket";
        case PaintType::Pixel: return "Pixel";
        case PaintType::Splash: return "Splash";
    }
    // Reached only for a value outside the enum's four.
    return {};
}

std::optional<PaintType> ParsePaintType(std::string_view name) {
    for (PaintType t : kAllPaintTypes)
        if (PaintTypeName(t) == name) return t;
    return std::nullopt;
}

}  // namespace huebloom
