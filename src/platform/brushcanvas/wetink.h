// The provisional mark of the brush line in progress: the stretch of the finger's path that the
// line's smoothing has not painted yet (a segment is painted once the point after it is known, for
// its tangent) and the touch-down point of a press that may still become a line, drawn over the
// paint and under the outline on screen only, so the finger's mark shows on the frame that read it.
// It is never painted into the page: saves, undo steps and replay records never see it, and each
// frame it is drawn afresh from the line's state, so it goes as the paint reaches it. It is one
// mesh of round-capped bands in the brush's colour (the eraser's: paper colour) whose opacity
// falls across the band as the brush's paint does, repeated at the mirror's places. Relies on the
// canvas object's transform mapping one world unit to a canvas pixel.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/brushcanvas/brushpreset.h"
#include "platform/brushcanvas/mirrormode.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class Mesh;

class WetInk {
public:
    // What the brush leaves, as the mark imitates it.
    struct Look {
        BrushKind kind = BrushKind::Pencil;
        Color color = Color::White();  // the paper's for the eraser
        float radius = 1;              // canvas pixels
    };

    // The mark's object, a child of `canvas` drawn on `layer`: made at first use, after the
    // canvas' paint pieces, whose sorting order it shares, so it lies over them and under the outline.
    void Attach(SceneObject* canvas, int layer, Vector2 canvasSize);

    // Shows `path` (canvas pixels; a single point is a dot) at every place `mirror` repeats it,
    // until the next call; an empty path shows nothing. `fromPaint`: the path starts where the
    // paint ends.
    void Show(std::span<const Vector2> path, const Look& look, const MirrorMode& mirror, bool fromPaint = false);
    void Hide() { Show({}, {}, {}); }
    bool Shown() const { return shown_; }

    // The same point at each of the mirror's places about `centre` (the point itself first).
    static std::vector<Vector2> MirrorPlaces(Vector2 p, const MirrorMode& mirror, Vector2 centre);

private:
    static std::vector<Vector2> Trimmed(std::span<const Vector2> path, float length);

    Ref<SceneObject> canvas_;
    Ref<SceneObject> holder_;
    std::shared_ptr<Mesh> mesh_;
    int layer_ = 0;
    Vector2 size_{0, 0};
    bool shown_ = false;
};

}  // namespace platform
