// Registration of the engine's own component types (UI elements, renderers, cameras...) with the
// layout registry. main.cpp calls it once, before the first scene, beside each app library's own
// Register…() function. The brush canvas and the widgets scene's components register on their own
// (brushcanvas/registerbrushcanvas.h, devwidgets/registerdevwidgets.h).
#pragma once

namespace platform {

void RegisterPlatformComponents();

}  // namespace platform
