#include "platform/ui/register.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/devwidgets/QuadPainter.h"
#include "platform/brushcanvas/registerbrushcanvas.h"

#include <functional>
#include <vector>

namespace platform {

// Each engine module adds its registration here, one line per module.
void RegisterPlatformComponents() {
    RegisterRenderComponents();
    RegisterUiComponents();
    ComponentRegistry::Register<QuadPainter>("QuadPainter");  // the widgets scene's ray-cast check
    RegisterBrushCanvasComponents();
}

}  // namespace platform
