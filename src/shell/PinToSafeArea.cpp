#include "shell/PinToSafeArea.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

void PinToSafeArea::Describe(platform::Fields& f) { f.Method("ApplySafeArea", &PinToSafeArea::ApplySafeArea); }

void PinToSafeArea::OnStart() {
    panel = Owner();
    if (!Owner()->Rect()) platform::LogError("PinToSafeArea on '" + Owner()->Path() + "' is not a user-interface element");
}

void PinToSafeArea::OnUpdate() {
    if (platform::Screen::safeArea() != lastSafeArea) ApplySafeArea();
}

void PinToSafeArea::ApplySafeArea() {
    const platform::Rect area = platform::Screen::safeArea();
    lastSafeArea = area;
    if (!panel || !panel->Rect() || platform::Screen::width() <= 0) return;

    // Canvas units per screen pixel. The element's own width would do only while its offsets are
    // still zero; after a first pin it is narrower, so the full width its parent gives it is used,
    // which keeps a resized window right.
    const platform::Rect parent = platform::UiLayout::ParentRect(panel.Get());
    const float full = parent.width > 0 ? parent.width : platform::UiLayout::LocalRect(panel.Get()).width;
    const float s = full / static_cast<float>(platform::Screen::width());
    const float w = static_cast<float>(platform::Screen::width());
    const float h = static_cast<float>(platform::Screen::height());

    // Screen space starts at the bottom-left corner, so the area's y is the bottom margin.
    platform::Vector2 offsetMin(area.x * s, area.y * s);
    platform::Vector2 offsetMax(-(w - (area.x + area.width)) * s, -(h - (area.y + area.height)) * s);
    panel->Rect()->SetOffsets(offsetMin, offsetMax);
}

}  // namespace huebloom
