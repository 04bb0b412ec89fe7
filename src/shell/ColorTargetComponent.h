// The base of a painting screen's colour target: while it is enabled it is what the picker and
// the eyedropper reach through ColorTarget, and its subclass says what the screen's current colour
// is, how one is made current and what the page shows under a screen point. Relies on ColorTarget
// and the scene's components.
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace huebloom {

class ColorTargetComponent : public platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual platform::Color CurrentColor() const = 0;
    virtual void SetCurrentColor(const platform::Color& color) = 0;
    virtual std::optional<platform::Color> PickAt(platform::Vector2 screen) const = 0;

private:
    int installed_ = 0;
};

}  // namespace huebloom
