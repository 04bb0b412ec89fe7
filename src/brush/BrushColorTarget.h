// What the colour picker and its eyedropper may do on the brush screen: read and set the brush's
// colour and read the painted page (paint over paper) under a screen point. Installed while the
// screen is shown; it changes nothing by itself. Relies on the brush canvas, its configuration, the
// canvas camera and the shell's ColorTarget.
#pragma once

#include <optional>

#include "platform/core/types.h"
#include "shell/ColorTargetComponent.h"

namespace platform {
class BrushConfiguration;
class BrushPageCanvas;
class Camera;
class Fields;
}  // namespace platform

namespace huebloom {

class BrushColorTarget : public ColorTargetComponent {
public:
    platform::Ref<platform::BrushConfiguration> drawingTool;
    platform::Ref<platform::BrushPageCanvas> canvas;
    platform::Ref<platform::Camera> camera;

    static void Describe(platform::Fields& f);

    platform::Color CurrentColor() const override;
    void SetCurrentColor(const platform::Color& color) override;
    std::optional<platform::Color> PickAt(platform::Vector2 screen) const override;
};

}  // namespace huebloom
