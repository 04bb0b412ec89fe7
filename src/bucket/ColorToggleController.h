// One entry of the bucket palette: when its toggle changes it plays the brush click (sound on) and
// makes its colour the page set-up's fill colour; every frame its toggle shows on exactly while the
// fill colour is its colour. Its colour is written by ColorLoader. Relies on PaintSetUp and the UI
// toggle.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/ui/toggle.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PaintSetUp;

class ColorToggleController : public platform::Component {
public:
    platform::Ref<PaintSetUp> bucketPaintSetupManager;
    platform::Color color{1, 1, 1, 1};
    platform::Ref<platform::Toggle> toggle;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    void OnUpdate() override;
    // The new state is not looked at: in a group the entry switched off reports first, so the chosen
    // entry's colour is the one that stays.
    void OnValueChanged(bool isOn);
};

}  // namespace huebloom
