// The brush canvas' colour toggle, one per palette swatch: when its toggle is switched on it gives
// its colour to the brush configuration, shows the colour's name in its label when it has one, and
// plays the screen's pick sound (a hook the app sets, since sounds belong to the app). Relies on
// the UI toggle and text.
#pragma once

#include <functional>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class BrushConfiguration;
class Fields;
class Text;
class Toggle;

class BrushColorToggle : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string colorName;
    Ref<BrushConfiguration> drawingTool;
    Ref<Text> nameLabel;

    // Played on every change of a swatch toggle.
    static void SetPickSound(std::function<void()> sound);

    static void Describe(Fields& f);
    void OnStart() override;
    void OnValueChanged(bool isOn);

private:
    Ref<Toggle> toggle_;
};

}  // namespace platform
