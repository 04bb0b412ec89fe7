/*
 * Registers a listener on the menu at start; from then on each mode the menu reports goes straight
 * to a canvas.
 */
#include "brush/BrushMirror.h"

#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/layout.h"
#include "shell/MirrorMenu.h"

namespace huebloom {

void BrushMirror::Describe(platform::Fields& f) { f.Field("canvas", &BrushMirror::canvas); }

void BrushMirror::OnStart() {
    MirrorMenu* menu = GetComponent<MirrorMenu>();
    if (!menu) return;
    // The listener holds a reference, not a bare this, so a call after the component is gone does
    // nothing.
    platform::Ref<BrushMirror> self(this);
    menu->SetListener([self](const platform::MirrorMode& mode) {
        BrushMirror* mirror = self.Get();
        if (!mirror) return;
        platform::BrushPageCanvas* c = mirror->canvas ? mirror->canvas.Get() : platform::BrushPageCanvas::Instance.Get();
        if (c) c->SetMirror(mode);
    });
}

}  // namespace huebloom
