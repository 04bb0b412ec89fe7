// The Splash screen's pointer-event entry points: its user-interface elements call these from their
// event triggers to tell the stroke manager whether the pointer is over the drawing area, whether a
// press that began there is held, and whether drawing is enabled. They touch the manager's static
// flags only; the manager reads them in its per-frame step. Relies on StrokePaintManager.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class StrokePaintManager;

class UIEvents : public platform::Component {
public:
    platform::Ref<StrokePaintManager> strokePaintManager;

    static void Describe(platform::Fields& f);

    void OnPointerEnterDrawArea();
    void OnPointerExitDrawArea();
    void OnDrawAreaClickDown();
    void OnDrawAreaClickUp();
    void EnableGameManager();
    // A press held on the drawing area keeps drawing enabled: a finger dragged over the controls
    // must not freeze its stroke for good.
    void DisableGameManager();
};

}  // namespace huebloom
