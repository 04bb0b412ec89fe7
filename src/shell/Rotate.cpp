/*
 * Keeps its own copy of the angles, adds frame time to y and writes all three back: a 0.02 s frame
 * turns it 2 degrees.
 */
#include "shell/Rotate.h"

#include "platform/core/layout.h"
#include "platform/core/time.h"

namespace huebloom {

void Rotate::Describe(platform::Fields&) {}

void Rotate::OnStart() { angle = GetTransform().localEulerAngles; }

void Rotate::OnUpdate() {
    angle.y += platform::Time::deltaTime() * kDegreesPerSecond;
    GetTransform().localEulerAngles = angle;
}

}  // namespace huebloom
