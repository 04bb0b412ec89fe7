// Keeps its camera's world units equal to screen pixels (origin at the screen's bottom-left), the
// space overlay user-interface layers live in, so that a ray cast from the camera through a pointer
// meets the fill canvas' hit-test quad where the canvas is drawn. It draws nothing and changes only
// the camera's position and size; relies on camera.h and screen.h.
#pragma once

#include "platform/core/scene.h"

namespace huebloom {

class PixelAlignedCamera : public platform::Component {
public:
    void OnCreate() override { Align(); }
    void OnEnable() override { Align(); }
    // Before the frame's layout, draw and next pointer events: a window resize is followed at once.
    void OnLateUpdate() override { Align(); }

    void Align();
};

}  // namespace huebloom
