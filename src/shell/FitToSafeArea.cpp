#include "shell/FitToSafeArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/render/screen.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

using platform::Rect;
using platform::UiLayout;
using platform::Vector2;

void FitToSafeArea::Describe(platform::Fields& f) {
    f.Field("margin", &FitToSafeArea::margin).Method("Fit", &FitToSafeArea::Fit);
}

Vector2 FitToSafeArea::HalfExtent() const {
    Vector2 half(0, 0);
    if (Owner()->ChildCount() == 0) return half;
    platform::SceneObject* panel = Owner()->Child(0);
    if (!panel->Rect()) return half;
    auto grow = [&half](Vector2 offset, const Rect& r) {
        half.x = std::max({half.x, std::abs(offset.x + r.x), std::abs(offset.x + r.x + r.width)});
        half.y = std::max({half.y, std::abs(offset.y + r.y), std::abs(offset.y + r.y + r.height)});
    };
    // Positions are read from the layout (pivot points in the parent's space), scales are not: the
    // panel may be half-way through its opening tween.
    const Rect own = UiLayout::LocalRect(panel);
    const Vector2 at(panel->transform.localPosition);
    grow(at, own);
    for (platform::SceneObject* part : panel->Children()) {
        if (!part->ActiveSelf() || !part->Rect()) continue;
        const Rect r = UiLayout::LocalRect(part);
        grow(at + Vector2(part->transform.localPosition), r);
    }
    return half;
}

void FitToSafeArea::Fit() {
    platform::UiRect* rect = Owner()->Rect();
    const float screenW = static_cast<float>(platform::Screen::width());
    const float screenH = static_cast<float>(platform::Screen::height());
    if (!rect || screenW <= 0 || screenH <= 0) return;
    const Rect parent = UiLayout::ParentRect(Owner());
    if (parent.width <= 0 || parent.height <= 0) return;

    // The safe area in the parent's canvas units, and its centre's distance from the screen's.
    const float units = parent.width / screenW;
    const Rect area = platform::Screen::safeArea();
    const Vector2 areaSize(area.width * units, area.height * units);
    const Vector2 shift((area.x + area.width * 0.5f - screenW * 0.5f) * units,
                        (area.y + area.height * 0.5f - screenH * 0.5f) * units);

    const Vector2 half = HalfExtent();
    float s = 1;
    if (half.x > 0) s = std::min(s, (areaSize.x * 0.5f - margin) / half.x);
    if (half.y > 0) s = std::min(s, (areaSize.y * 0.5f - margin) / half.y);
    // A hair too big is left as designed rather than blurred by a scale of 0.999.
    s = s > 0.995f ? 1.0f : std::max(s, 0.05f);
    scale_ = s;

    // Scaled about its centre (the pivot), the popup must still cover the whole screen: its rectangle
    // grows by 1 / s, plus twice the shift so that the off-centre side is covered too.
    const Vector2 covered((parent.width + 2 * std::abs(shift.x)) / s, (parent.height + 2 * std::abs(shift.y)) / s);
    const Vector2 grow((covered.x - parent.width) * 0.5f, (covered.y - parent.height) * 0.5f);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->SetOffsets(shift - grow, shift + grow);
    Owner()->transform.localScale = {s, s, 1};
}

}  // namespace huebloom
