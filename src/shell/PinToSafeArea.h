// Keeps a full-screen user-interface element inside the screen's safe area (the part that notches,
// rounded corners and system bars leave free), following it whenever it changes, as it does when the
// window is resized or turned. It moves only its own element's offsets. Relies on screen.h and the
// UI layout maths.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PinToSafeArea : public platform::Component {
public:
    // Empty at first, so the first frame always applies the safe area.
    platform::Rect lastSafeArea{0, 0, 0, 0};
    platform::Ref<platform::SceneObject> panel;  // the element's own rectangle

    void ApplySafeArea();

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace huebloom
