// Turns its object steadily about the vertical axis, 100 degrees per second, from the angles it
// starts with. Nothing else. Relies on time.h.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}

namespace huebloom {

class Rotate : public platform::Component {
public:
    static constexpr float kDegreesPerSecond = 100;

    platform::Vector3 angle{0, 0, 0};  // Euler angles in degrees

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace huebloom
