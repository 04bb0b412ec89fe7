// What the colour picker and its eyedropper may do on the pixel screen: read and set the painting
// colour (a colour outside the picture's palette simply paints; the save keeps any colour a cell
// has) and read the colour of the cell under a screen point. Installed while the screen is shown;
// it changes nothing by itself. Relies on PixelPaint, ray casts and the shell's ColorTarget.
#pragma once

#include <optional>

#include "platform/core/types.h"
#include "shell/ColorTargetComponent.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PixelPaint;

class PixelColorTarget : public ColorTargetComponent {
public:
    platform::Ref<PixelPaint> paint;

    static void Describe(platform::Fields& f);

    platform::Color CurrentColor() const override;
    void SetCurrentColor(const platform::Color& color) override;
    std::optional<platform::Color> PickAt(platform::Vector2 screen) const override;

private:
    PixelPaint* Paint() const;
};

}  // namespace huebloom
