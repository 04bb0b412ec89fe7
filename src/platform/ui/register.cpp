#include "platform/ui/register.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace platform {

// The folders up to ui/ add their registration here; the facilities above (brushcanvas/,
// devwidgets/) have their own Register functions, called by whoever uses them.
void RegisterPlatformComponents() {
    RegisterRenderComponents();
    RegisterUiComponents();
}

}  // namespace platform
