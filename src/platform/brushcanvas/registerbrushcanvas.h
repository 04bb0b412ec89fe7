// Registration of the brush canvas' component types with the layout registry; main.cpp (and tests
// that open brush pages) call it beside RegisterPlatformComponents.
#pragma once

namespace platform {

void RegisterBrushCanvasComponents();

}  // namespace platform
