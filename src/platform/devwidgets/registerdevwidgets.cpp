#include "platform/devwidgets/registerdevwidgets.h"

#include "platform/devwidgets/QuadPainter.h"

namespace platform {

void RegisterDevWidgets() {
    ComponentRegistry::Register<QuadPainter>("QuadPainter");  // the widgets scene's ray-cast check
}

}  // namespace platform
