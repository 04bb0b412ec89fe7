// What the colour picker and its eyedropper may do on the bucket screen: read and set the fill
// colour (as a palette entry would, through PaintSetUp) and read the colour layer's texel under a
// screen point. Installed while the screen is shown; it changes nothing by itself. Relies on
// PaintSetUp, the fill canvas, ray casts and the shell's ColorTarget.
#pragma once

#include <optional>

#include "platform/core/types.h"
#include "shell/ColorTargetComponent.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PaintSetUp;

class BucketColorTarget : public ColorTargetComponent {
public:
    platform::Ref<PaintSetUp> paintSetUp;

    static void Describe(platform::Fields& f);

    platform::Color CurrentColor() const override;
    void SetCurrentColor(const platform::Color& color) override;
    std::optional<platform::Color> PickAt(platform::Vector2 screen) const override;

private:
    PaintSetUp* SetUp() const;
};

}  // namespace huebloom
