#include "platform/brushcanvas/brushengine.h"

#include <mypaint-brush.h>
#include <mypaint-surface.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/brushcanvas/paintsurface.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {

namespace {

constexpr uint64_t kMaxPresetBytes = 256u << 10;
// Long enough that the brush's slow-tracking treats the first point as where the pen has always
// been: a short first step would smooth the stroke in from wherever the last one ended.
constexpr double kRestSeconds = 10.0;

// Gives hue, saturation and value, each 0..1 for channels in 0..1. For (1, 0, 0.5) red is largest
// and d is 1, so the hue is (0 - 0.5) + 6 = 5.5 sixths, about 0.92; adding 6 keeps it from going
// negative. Greys have no hue and return early, before the division by d.
void ToHsv(const Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    v = mx;
    const float d = mx - mn;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6.f, 6.f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.f;
    else h = (c.r - c.g) / d + 4.f;
    h /= 6.f;
}

}  // namespace

BrushEngine::BrushEngine() = default;

BrushEngine::~BrushEngine() {
    for (auto& [kind, brush] : brushes_) mypaint_brush_unref(brush);
}

// The engine owns the returned brush. Only a successful load is stored, so a failed preset is
// tried, and logged, again on the next call.
MyPaintBrush* BrushEngine::Brush(BrushKind kind) {
    if (auto it = brushes_.find(kind); it != brushes_.end()) return it->second;
    const BrushPreset& preset = PresetOf(kind);
    auto text = Resources::ReadText(preset.file, kMaxPresetBytes);
    if (!text) {
        LogError(std::string("Brush preset '") + preset.file + "' is missing");
        return nullptr;
    }
    MyPaintBrush* brush = mypaint_brush_new();
    if (!mypaint_brush_from_string(brush, text->c_str())) {
        LogError(std::string("Brush preset '") + preset.file + "' could not be read");
        mypaint_brush_unref(brush);
        return nullptr;
    }
    brushes_[kind] = brush;
    return brush;
}

bool BrushEngine::Configure(BrushKind kind, const Color& color, float radius) {
    MyPaintBrush* brush = Brush(kind);
    // Leaving before kind_ is assigned is what keeps the previous brush current.
    if (!brush) return false;
    kind_ = kind;
    const BrushPreset& preset = PresetOf(kind);
    radius = std::clamp(radius, preset.minRadius, preset.maxRadius);
    // libmypaint takes this setting as the natural logarithm of the radius, so the radius must be
    // above zero.
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
    float h = 0, s = 0, v = 0;
    ToHsv(color, h, s, v);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_H, h);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, s);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, v);
    return true;
}

void BrushEngine::BeginStroke(PaintSurface& surface, Vector2 p) {
    MyPaintBrush* brush = Brush(kind_);
    if (!brush) return;
    mypaint_brush_reset(brush);
    mypaint_brush_new_stroke(brush);
    Stroke(brush, surface, p, 0.f, kRestSeconds);
}

void BrushEngine::StrokeTo(PaintSurface& surface, Vector2 p, float pressure, double dt) {
    MyPaintBrush* brush = Brush(kind_);
    if (!brush) return;
    Stroke(brush, surface, p, pressure, std::max(dt, 1e-4));
}

void BrushEngine::Stroke(MyPaintBrush* brush, PaintSurface& surface, Vector2 p, float pressure, double dt) {
    MyPaintSurface2* s = surface.Surface();
    mypaint_surface_begin_atomic(mypaint_surface2_to_surface(s));
    // The brush's own (first) stroke call, on the second surface's entry point: its dabs, random
    // draws and blending stay exactly those every saved page was painted with, and the surface adds
    // the mirrored copies of each dab.
    mypaint_brush_stroke_to(brush, mypaint_surface2_to_surface(s), p.x, p.y, pressure, 0.f, 0.f, dt);
    // The surface keeps one changed rectangle per mirrored copy; the tiles each dab wrote are already
    // marked by the tile requests, so the rectangles are not needed here.
    std::array<MyPaintRectangle, kMaxRects> rects{};
    MyPaintRectangles roi{static_cast<int>(rects.size()), rects.data()};
    mypaint_surface2_end_atomic(s, &roi);
}

}  // namespace platform
