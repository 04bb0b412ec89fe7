#include "shell/Rotate.h"

#include "platform/layout.h"
#include "platform/time.h"

namespace huebloom {

void Rotate::Describe(platform::Fields&) {}

void Rotate::OnStart() { angle = GetTransform().localEulerAngles; }

void Rotate::OnUpdate() {
    angle.y += platform::Time::deltaTime() * kDegreesPerSecond;
    GetTransform().localEulerAngles = angle;
}

}  // namespace huebloom
