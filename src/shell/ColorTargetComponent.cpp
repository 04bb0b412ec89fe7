/*
 * Installs callbacks that forward to the subclass while the component is enabled. They hold a Ref
 * and test it, answering white, doing nothing or picking nothing once the component is gone.
 */
#include "shell/ColorTargetComponent.h"

#include "shell/ColorTarget.h"

namespace huebloom {

void ColorTargetComponent::OnEnable() {
    platform::Ref<ColorTargetComponent> self(this);
    installed_ = ColorTarget::Install({
        .current = [self] { return self ? self->CurrentColor() : platform::Color::White(); },
        .set =
            [self](const platform::Color& color) {
                if (self) self->SetCurrentColor(color);
            },
        .pickAt = [self](platform::Vector2 screen) { return self ? self->PickAt(screen) : std::nullopt; },
    });
}

void ColorTargetComponent::OnDisable() {
    ColorTarget::Remove(installed_);
    // Install never hands out 0, so it stands for "not installed".
    installed_ = 0;
}

}  // namespace huebloom
