#include "platform/brushcanvas/brushpreset.h"

#include <array>

namespace platform {

namespace {

// Radii are capped so that the largest dab of a frame stays within the painting budget: the
// pressure mappings of some presets grow the dab beyond the base radius.
constexpr std::array<BrushPreset, 7> kPresets{{
    {BrushKind::Pencil, "Pencil", "brushes/pencil.myb", 1.0f, 2.f, 16.f, 6.f},
    {BrushKind::Marker, "Marker", "brushes/marker.myb", 0.8f, 6.f, 40.f, 16.f},
    {BrushKind::Crayon, "Crayon", "brushes/crayon.myb", 0.7f, 6.f, 40.f, 14.f},
    {BrushKind::PaintBrush, "PaintBrush", "brushes/paint_brush.myb", 0.6f, 6.f, 60.f, 22.f},
    {BrushKind::Airbrush, "Airbrush", "brushes/airbrush.myb", 0.7f, 24.f, 110.f, 60.f},
    {BrushKind::Glitter, "Glitter", "brushes/glitter.myb", 0.7f, 8.f, 40.f, 18.f},
    {BrushKind::Eraser, "Eraser", "brushes/eraser.myb", 1.0f, 8.f, 100.f, 30.f},
}};

}  // namespace

std::span<const BrushPreset> AllBrushPresets() { return kPresets; }

const BrushPreset& PresetOf(BrushKind kind) {
    for (const BrushPreset& p : kPresets)
        if (p.kind == kind) return p;
    return kPresets[0];
}

std::optional<BrushKind> ParseBrushKind(std::string_view name) {
    for (const BrushPreset& p : kPresets)
        if (name == p.name) return p.kind;
    return std::nullopt;
}

const char* BrushKindName(BrushKind kind) { return PresetOf(kind).name; }

}  // namespace platform
