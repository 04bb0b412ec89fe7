// One line being drawn on the brush canvas, in canvas pixels: it smooths the pointer's points into
// a Catmull-Rom curve (fast circles keep no corners at 60 Hz input) and feeds the curve to the
// brush engine in short steps, and it cuts the line at the canvas edge when asked: the visible part
// ends where the pointer leaves and a new part starts where it comes back, so nothing is drawn
// across. It keeps no history; the canvas records the step around it.
#pragma once

#include <vector>

#include "platform/brushcanvas/mirrormode.h"
#include "platform/core/types.h"

namespace platform {

class BrushEngine;
class PaintSurface;

enum class EdgeCheck { Off, On };

class BrushLine {
public:
    // `radius`: the brush's radius in canvas pixels, the size of the dot a line that never moved leaves.
    // `mirror`: where else on the page every dab of the line lands.
    BrushLine(BrushEngine& engine, PaintSurface& surface, float pressure, float radius = 0, MirrorMode mirror = {});

    void Begin(Vector2 p, double time);
    void Continue(Vector2 p, double time, EdgeCheck check);
    void End(Vector2 p, double time);

    // Where the segment from `inside` to `outside` crosses the edge of a w x h rectangle at the origin.
    static Vector2 EdgePoint(Vector2 inside, Vector2 outside, float w, float h);
    bool Inside(Vector2 p) const;

    // The part of the path not painted yet, from the end of the painted curve to the pointer: the
    // newest segment waits for the point after it. A piece just started is its first point alone
    // (or that point and the pointer); nothing while the pointer is off the canvas.
    struct Unpainted {
        std::vector<Vector2> points;
        bool fromPaint = false;  // the first point is where the painted curve ends
    };
    Unpainted UnpaintedPath() const;

private:
    struct Point {
        Vector2 p;
        double time;
    };
    void StartPiece(Vector2 p, double time);
    void AddPoint(Vector2 p, double time);
    void FinishPiece();
    void EmitSegment(const Point& p0, const Point& p1, const Point& p2, const Point& p3);

    BrushEngine& engine_;
    PaintSurface& surface_;
    float pressure_;
    float radius_;
    MirrorMode mirror_;
    std::vector<Point> points_;  // the last few points of the piece being drawn
    bool drawing_ = false;       // a piece is under way (the pointer is over the canvas)
    bool begun_ = false;
    Point last_{{0, 0}, 0};
};

}  // namespace platform
