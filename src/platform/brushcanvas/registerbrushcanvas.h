// Registration of the brush canvas' component types with the layout registry; called from the
// engine's own registration.
#pragma once

namespace platform {

void RegisterBrushCanvasComponents();

}  // namespace platform
