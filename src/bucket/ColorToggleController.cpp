#include "bucket/ColorToggleController.h"

#include "bucket/PaintSetUp.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/AudioManager.h"

namespace huebloom {

void ColorToggleController::Describe(platform::Fields& f) {
    f.Field("BucketPaintSetupManager", &ColorToggleController::bucketPaintSetupManager)
        .Field("Color", &ColorToggleController::color)
        .Method("OnValueChanged", &ColorToggleController::OnValueChanged);
}

void ColorToggleController::OnStart() {
    toggle = GetComponent<platform::Toggle>();
    if (!toggle) {
        platform::LogError("ColorToggleController on '" + Owner()->Path() + "' has no Toggle");
        return;
    }
    platform::Ref<ColorToggleController> self(this);
    toggle->onValueChanged.AddListener([self](const platform::EventArg& arg) {
        if (ColorToggleController* c = self.Get()) {
            const bool* on = std::get_if<bool>(&arg);
            c->OnValueChanged(on && *on);
        }
    });
    if (toggle->IsOn()) OnValueChanged(true);
}

void ColorToggleController::OnValueChanged(bool) {
    PlayBrushClickIfSoundOn();
    PaintSetUp* manager = bucketPaintSetupManager.Get();
    if (!manager) {
        platform::LogError("Bucket palette entry '" + Owner()->Path() + "' has no PaintSetUp to give its colour to");
        return;
    }
    manager->currentColor = color;
    manager->SetUpFloodFillBrush(color);
}

void ColorToggleController::OnUpdate() {
    platform::Toggle* t = toggle.Get();
    PaintSetUp* manager = bucketPaintSetupManager.Get();
    if (!t || !manager) return;
    // Without notifying: this only mirrors the fill colour, it does not pick one. The toggle (and
    // its check mark) is touched only on the frame the fill colour moves to or from this entry.
    const bool on = manager->currentColor == color;
    if (t->IsOn() != on) t->SetIsOnWithoutNotify(on);
}

}  // namespace huebloom
