/*
 * Puts the brush canvas' component types into the layout registry, each under a string spelled
 * like its class; renaming a class does not change its string, which has to be edited separately.
 */
#include "platform/brushcanvas/registerbrushcanvas.h"

#include "platform/brushcanvas/brushcolortoggle.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/brushcanvas/screencameracontroller.h"
#include "platform/core/layout.h"

namespace platform {

void RegisterBrushCanvasComponents() {
    ComponentRegistry::Register<BrushPageCanvas>("BrushPageCanvas");
    ComponentRegistry::Register<BrushConfiguration>("BrushConfiguration");
    ComponentRegistry::Register<BrushColorToggle>("BrushColorToggle");
    ComponentRegistry::Register<ScreenCameraController>("ScreenCameraController");
}

}  // namespace platform
