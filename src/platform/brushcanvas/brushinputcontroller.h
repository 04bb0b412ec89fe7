// The brush canvas' input controller: the base of a screen's painting input. It hands lines to the
// canvas shown now, refusing a line's start where the screen's interaction check says no (when the
// caller asks for the check), and leaves continuing points outside the canvas to the canvas' edge
// handling. Subclasses decide where points come from. Relies on BrushPageCanvas.
#pragma once

#include "platform/brushcanvas/brushline.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class BrushConfiguration;

enum class InteractionCheck { Off, On };

class BrushInputController : public Component {
public:
    // True where the screen does not want painting to start (a subclass's own rule); none here.
    virtual bool DontAllowInteraction(Vector3 worldPosition);

    // False when no line started (no canvas, or the check refused the point).
    bool BeginLine(const BrushConfiguration& tool, int lineId, Vector3 worldPosition, InteractionCheck check);
    void ContinueLine(int lineId, Vector3 worldPosition, EdgeCheck check);
    void EndLine(int lineId, Vector3 worldPosition);
    // A touch that may still become a line shows its mark this frame (BrushPageCanvas::ShowPress).
    void ShowPress(const BrushConfiguration& tool, Vector3 worldPosition);
};

}  // namespace platform
