// Runs libmypaint brushes on a PaintSurface: loads the packed preset of each brush once, gives it
// the colour and radius of the line about to be drawn, and feeds it the line's points with their
// pressure and time steps. It does not smooth or clip the points (brushline.h does) nor keep any
// history. Relies on libmypaint and the packed resources.
#pragma once

#include <map>

#include "platform/brushcanvas/brushpreset.h"
#include "platform/brushcanvas/mirrormode.h"
#include "platform/core/types.h"

struct MyPaintBrush;

namespace platform {

class PaintSurface;

class BrushEngine {
public:
    BrushEngine();
    ~BrushEngine();
    BrushEngine(const BrushEngine&) = delete;
    BrushEngine& operator=(const BrushEngine&) = delete;

    // Chooses the brush and its colour and radius (canvas pixels); false, with an error logged, when
    // the preset cannot be read (the previous brush stays).
    bool Configure(BrushKind kind, const Color& color, float radius);
    BrushKind Kind() const { return kind_; }

    // A new stroke at `p` (canvas pixels): the brush forgets the previous one's position and
    // smoothing, so nothing is drawn between them.
    void BeginStroke(PaintSurface& surface, Vector2 p);
    // Extends the stroke to `p`, `dt` seconds after the previous point.
    void StrokeTo(PaintSurface& surface, Vector2 p, float pressure, double dt);

private:
    // Room for every mirrored copy's changed rectangle (a snowflake of the most ways).
    static constexpr size_t kMaxRects = 2 * MirrorMode::kMaxWays;
    MyPaintBrush* Brush(BrushKind kind);
    void Stroke(MyPaintBrush* brush, PaintSurface& surface, Vector2 p, float pressure, double dt);
    std::map<BrushKind, MyPaintBrush*> brushes_;
    BrushKind kind_ = BrushKind::Pencil;
};

}  // namespace platform
