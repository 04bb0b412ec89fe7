// The looks a bucket fill can take beyond one flat colour: linear and radial gradients from the tap
// point, a gradient that follows the region's outline, tiled patterns and glitter. Every styled fill
// first runs the solid fill itself, so it covers exactly the pixels the solid fill would and no other,
// then paints its look over those spans; the result depends only on (tap pixel, colour, style), which
// is what lets a recorder run it again. It does not hit-test, upload or draw the glitter's twinkle
// (the canvas and GlitterOverlay do); it relies on FloodFillTools and on the packed pattern tiles.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bucket/FloodFillTools.h"
#include "platform/core/types.h"

namespace Tintwork {

class Tintwork;

enum class FillKind { Solid, Linear, Radial, Shaped, Texture, Glitter };

struct FillStyle {
    FillKind kind = FillKind::Solid;
    // The pattern of a Texture fill, one of kTextureNames.
    std::string texture;
    // Where a Glitter fill's sparkles fall; the same seed gives the same pattern.
    uint32_t seed = 0;

    // The patterns packed with the app, under "fills/<name>.png".
    static constexpr std::string_view kTextureNames[] = {"dots", "stripes", "hearts", "stars"};

    // "solid", "linear", "radial", "shaped", "texture:<name>" or "glitter"; anything else (an unknown
    // pattern too) logs an error and gives nothing.
    static std::optional<FillStyle> FromName(std::string_view name, uint32_t seed = 0);
    std::string Name() const;
    friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

// One sparkle of a glitter fill: its centre pixel, its size in pixels, when it twinkles (0..1 of a
// cycle), and the colours the fill left at its centre and at one pixel of its arms (armDx, armDy
// from the centre), by which the overlay tells that the sparkle is still on the page.
struct Sparkle {
    int x = 0;
    int y = 0;
    int size = 1;
    float phase = 0;
    platform::Color32 centre{};
    int armDx = 0;
    int armDy = 0;
    platform::Color32 arm{};
};

struct StyledFillResult {
    FillResult painted;
    std::vector<Sparkle> sparkles;  // glitter only
};

// A fill as a recorder keeps it: run again on the same page it paints the same pixels.
struct StyledFill {
    int x = 0;
    int y = 0;
    platform::Color32 color{};
    FillStyle style;
};

class FillStyles {
public:
    // The lighter tint a gradient runs to and a pattern is laid over.
    static platform::Color32 LighterTint(platform::Color32 color);

    // The fill of the bucket canvas from a tap at pixel (x, y) in the canvas' colour and `style`. A
    // solid style is exactly FloodFillTools::FloodFillMaskOnly. The canvas uploads afterwards.
    static StyledFillResult Fill(int x, int y, Tintwork& canvas, const FillStyle& style);

    // The same on bare buffers through `tools` (labelled regions when it has labels of this size,
    // else a span fill); the tools' recorder sees one step whose colours are the styled ones.
    static StyledFillResult Fill(FloodFillTools& tools, const FillBuffers& buffers, int x, int y, platform::Color32 color,
                                 const FillStyle& style, SeedOnOutline onOutline);
};

}  // namespace Tintwork
