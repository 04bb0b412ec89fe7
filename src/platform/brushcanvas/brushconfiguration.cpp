/*
 * Turns the stored brush name and size into values within the chosen brush's preset range, and
 * converts between radius and slider position.
 */
#include "platform/brushcanvas/brushconfiguration.h"

#include <algorithm>

#include "platform/core/layout.h"

namespace platform {

void BrushConfiguration::Describe(Fields& f) {
    f.Field("brush", &BrushConfiguration::brush)
        .Field("color", &BrushConfiguration::color)
        .Field("size", &BrushConfiguration::size);
}

// A name that does not parse falls back to Pencil.
BrushKind BrushConfiguration::Kind() const { return ParseBrushKind(brush).value_or(BrushKind::Pencil); }

void BrushConfiguration::SetBrush(BrushKind kind) {
    brush = BrushKindName(kind);
    size = PresetOf(kind).defaultRadius;
}

float BrushConfiguration::Radius() const {
    const BrushPreset& p = PresetOf(Kind());
    return size <= 0 ? p.defaultRadius : std::clamp(size, p.minRadius, p.maxRadius);
}

// With a range of 2 to 10, a fraction of 0.25 gives 2 + 0.25 * 8 = 4.
void BrushConfiguration::SetSizeFraction(float fraction) {
    const BrushPreset& p = PresetOf(Kind());
    size = p.minRadius + std::clamp(fraction, 0.f, 1.f) * (p.maxRadius - p.minRadius);
}

float BrushConfiguration::SizeFraction() const {
    const BrushPreset& p = PresetOf(Kind());
    // The floor on the divisor avoids dividing by zero when a preset's smallest and largest radius
    // are equal.
    return (Radius() - p.minRadius) / std::max(1e-3f, p.maxRadius - p.minRadius);
}

}  // namespace platform
