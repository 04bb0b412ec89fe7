/*
 * Links a palette swatch's toggle to the brush configuration the painting uses. OnStart subscribes
 * to the toggle, and each change then arrives in OnValueChanged, which writes the colour and
 * label. The pick sound is one hook shared by all swatches.
 */
#include "platform/brushcanvas/brushcolortoggle.h"

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace platform {

namespace {

std::function<void()>& PickSound() {
    static std::function<void()> sound;
    return sound;
}

}  // namespace

void BrushColorToggle::SetPickSound(std::function<void()> sound) { PickSound() = std::move(sound); }

void BrushColorToggle::Describe(Fields& f) {
    f.Field("color", &BrushColorToggle::color)
        .Field("colorName", &BrushColorToggle::colorName)
        .Field("drawingTool", &BrushColorToggle::drawingTool)
        .Field("nameLabel", &BrushColorToggle::nameLabel)
        .Method("OnValueChanged", &BrushColorToggle::OnValueChanged);
}

void BrushColorToggle::OnStart() {
    toggle_ = GetComponent<Toggle>();
    if (!toggle_) {
        LogError("BrushColorToggle on '" + Owner()->Path() + "' has no Toggle");
        return;
    }
    // The listener holds a Ref instead of a bare this, and checks it on each call in case the
    // component is gone.
    Ref<BrushColorToggle> self(this);
    toggle_->onValueChanged.AddListener([self](const EventArg& arg) {
        // An argument that holds no bool gives a null pointer and counts as off.
        const bool* on = std::get_if<bool>(&arg);
        if (BrushColorToggle* t = self.Get()) t->OnValueChanged(on && *on);
    });
    // The palette starts (on its first opening) with the brush already painting in its colour:
    // the swatch of that colour is shown as chosen, quietly, and the brush keeps it.
    if (BrushConfiguration* tool = drawingTool.Get(); tool && tool->color == color) toggle_->SetIsOnWithoutNotify(true);
}

void BrushColorToggle::OnValueChanged(bool isOn) {
    // Runs before the isOn test, so switching off sounds too. The check matters because calling an
    // empty std::function throws.
    if (PickSound()) PickSound()();
    if (!isOn) return;
    BrushConfiguration* tool = drawingTool.Get();
    if (!tool) {
        LogError("Brush palette entry '" + Owner()->Path() + "' has no brush configuration to give its colour to");
        return;
    }
    tool->color = color;
    // A swatch without a name leaves the label's previous text.
    if (Text* label = nameLabel.Get(); label && !colorName.empty()) label->text = colorName;
}

}  // namespace platform
