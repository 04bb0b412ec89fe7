// One entry of the pixel palette: its toggle's change makes the entry's colour the painting colour
// (with the brush click when sound is on), and every frame the toggle shows on exactly while the
// painting colour is the entry's. The colour is given by PixelPaint when it builds the palette.
// Relies on PixelPaint and the UI toggle.
#pragma once

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class Toggle;
}  // namespace platform

namespace huebloom {

class PixelPaint;

class PixelColorToggleController : public platform::Component {
public:
    platform::Ref<PixelPaint> PixelQuad;
    platform::Color Color = platform::Color::White();
    platform::Ref<platform::Toggle> toggle;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    void OnUpdate() override;
    void OnValueChanged(bool isOn);
};

}  // namespace huebloom
