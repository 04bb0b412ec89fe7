/*
 * Forwards a line's start, points and end to the current brush canvas, which is looked up again on
 * each call and may be absent. Only a line's start logs an error without a canvas; the other calls
 * do nothing.
 */
#include "platform/brushcanvas/brushinputcontroller.h"

#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/log.h"

namespace platform {

bool BrushInputController::DontAllowInteraction(Vector3) { return false; }

bool BrushInputController::BeginLine(const BrushConfiguration& tool, int lineId, Vector3 worldPosition, InteractionCheck check) {
    BrushPageCanvas* canvas = BrushPageCanvas::Instance.Get();
    if (!canvas) {
        LogError("There is no brush canvas to draw the line on");
        return false;
    }
    // With the check Off the screen's rule is not even asked. A refusal is silent, unlike the
    // missing canvas above.
    if (check == InteractionCheck::On && DontAllowInteraction(worldPosition)) return false;
    // The mirror mode is read here and passed along with the line's start.
    canvas->BeginLine(tool, lineId, worldPosition, canvas->Mirror());
    return true;
}

void BrushInputController::ContinueLine(int lineId, Vector3 worldPosition, EdgeCheck check) {
    if (BrushPageCanvas* canvas = BrushPageCanvas::Instance.Get()) canvas->ContinueLine(lineId, worldPosition, check);
}

void BrushInputController::EndLine(int lineId, Vector3 worldPosition) {
    if (BrushPageCanvas* canvas = BrushPageCanvas::Instance.Get()) canvas->EndLine(lineId, worldPosition);
}

void BrushInputController::ShowPress(const BrushConfiguration& tool, Vector3 worldPosition) {
    if (BrushPageCanvas* canvas = BrushPageCanvas::Instance.Get()) canvas->ShowPress(tool, worldPosition);
}

}  // namespace platform
