// The brushes the brush canvas offers: one tuned libmypaint preset file each (resources/brushes/),
// the steady pressure a finger or mouse paints with, and the size range (radius in canvas pixels)
// that suits the tool. It does not load or run the presets (brushengine.h does); it is plain data.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

enum class BrushKind { Pencil, Marker, Crayon, PaintBrush, Airbrush, Glitter, Eraser };

struct BrushPreset {
    BrushKind kind;
    const char* name;      // layout and script name: "Pencil"
    const char* file;      // resource path of the preset
    float steadyPressure;  // used when the device reports none
    float minRadius;       // canvas pixels at pressure `steadyPressure`
    float maxRadius;
    float defaultRadius;
};

std::span<const BrushPreset> AllBrushPresets();
const BrushPreset& PresetOf(BrushKind kind);
std::optional<BrushKind> ParseBrushKind(std::string_view name);
const char* BrushKindName(BrushKind kind);

}  // namespace platform
