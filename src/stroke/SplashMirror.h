// The Splash screen's mirror: the mirror menu on the same object chooses how each new stroke is
// repeated about the screen centre (left-right, top-bottom, both, or turned 2 to 12 ways), and the
// stroke manager draws the copies, drips included. Off, a stroke is drawn once as always. Relies on
// MirrorMenu and StrokePaintManager.
#pragma once

#include <glm/mat2x2.hpp>
#include <vector>

#include "platform/core/scene.h"
#include "shell/MirrorMenu.h"

namespace platform {
class Fields;
}

namespace huebloom {

class SplashMirror : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    void OnStart() override;

    // The linear part of each copy about the centre, the stroke itself (the identity) left out.
    static std::vector<glm::mat2> Copies(const platform::MirrorMode& mirror);
};

}  // namespace huebloom
