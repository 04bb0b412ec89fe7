/*
 * Keeps a palette toggle and the painting colour in step in both directions. A reported toggle
 * change writes the entry's colour into the PixelPaint taken at start; each frame the painting
 * colour is read back and the toggle set to match, without notifying, so the second path never
 * sets off the first.
 */
#include "pixel/PixelColorToggleController.h"

#include "pixel/PixelPaint.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/toggle.h"
#include "shell/AudioManager.h"

namespace huebloom {

void PixelColorToggleController::Describe(platform::Fields& f) {
    f.Field("Color", &PixelColorToggleController::Color).Method("OnValueChanged", &PixelColorToggleController::OnValueChanged);
}

void PixelColorToggleController::OnStart() {
    PixelQuad = PixelPaint::Instance;
    toggle = GetComponent<platform::Toggle>();
    platform::Toggle* t = toggle.Get();
    if (!t) {
        platform::LogError("PixelColorToggleController on '" + Owner()->Path() + "' has no toggle");
        return;
    }
    // The listener holds a Ref instead of a bare this, and a Ref that comes back null ends the
    // call quietly.
    platform::Ref<PixelColorToggleController> self(this);
    t->onValueChanged.AddListener([self](const platform::EventArg& arg) {
        if (PixelColorToggleController* c = self.Get())
            c->OnValueChanged(std::holds_alternative<bool>(arg) && std::get<bool>(arg));
    });
    // A toggle that starts switched on has no change to report, so its colour is applied here.
    if (t->IsOn()) OnValueChanged(true);
}

void PixelColorToggleController::OnValueChanged(bool) {
    // The state is not looked at: in the group the entry switched off reports first, so the colour
    // of the entry switched on is the one that stays.
    if (PixelPaint* paint = PixelQuad.Get()) paint->paintColor = Color;
    PlayBrushClickIfSoundOn();
}

void PixelColorToggleController::OnUpdate() {
    platform::Toggle* t = toggle.Get();
    PixelPaint* paint = PixelQuad.Get();
    if (!t || !paint) return;
    const bool selected = platform::Color32::From(paint->paintColor) == platform::Color32::From(Color);
    if (t->IsOn() != selected) t->SetIsOnWithoutNotify(selected);
}

}  // namespace huebloom
