#include "platform/brushcanvas/registerbrushcanvas.h"

#include "platform/brushcanvas/brushcolortoggle.h"
#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/brushcanvas/screencameracontroller.h"
#include "platform/core/layout.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void RegisterBrushCanvasComponents() {
#if defined(__GLIBC__)
    // A brush page's buffers are megabytes each. After the first such buffer is freed, glibc raises
    // its mmap threshold above that size and serves the next ones from the heap, whose freed pages
    // stay with the process: it grew visit after visit. A fixed threshold keeps them mapped, and
    // each free hands its pages back at once.
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
    (void)fixed;
#endif
    ComponentRegistry::Register<BrushPageCanvas>("BrushPageCanvas");
    ComponentRegistry::Register<BrushConfiguration>("BrushConfiguration");
    ComponentRegistry::Register<BrushColorToggle>("BrushColorToggle");
    ComponentRegistry::Register<ScreenCameraController>("ScreenCameraController");
}

}  // namespace platform
