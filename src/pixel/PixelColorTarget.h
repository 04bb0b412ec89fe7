// What the colour picker and its eyedropper may do on the pixel screen: read and set the painting
// colour (a colour outside the picture's palette simply paints; the save keeps any colour a cell
// has) and read the colour of the cell under a screen point. Installed while the screen is shown;
// it changes nothing by itself. Relies on PixelPaint, ray casts and the shell's ColorTarget.
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PixelPaint;

class PixelColorTarget : public platform::Component {
public:
    platform::Ref<PixelPaint> paint;

    static void Describe(platform::Fields& f);
    void OnEnable() override;
    void OnDisable() override;

    std::optional<platform::Color> PickAt(platform::Vector2 screen) const;

private:
    PixelPaint* Paint() const;
    int installed_ = 0;
};

}  // namespace huebloom
