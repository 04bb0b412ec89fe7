// The brush screen's mirror: hands the mirror chosen in the screen's mirror menu (on the same object)
// to the brush canvas, which shows its guide and repeats every following line. Off, the screen paints
// as it always has. Relies on MirrorMenu and BrushPageCanvas.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class BrushPageCanvas;
class Fields;
}  // namespace platform

namespace huebloom {

class BrushMirror : public platform::Component {
public:
    platform::Ref<platform::BrushPageCanvas> canvas;  // the screen's canvas, if not the one shown now

    static void Describe(platform::Fields& f);
    void OnStart() override;
};

}  // namespace huebloom
