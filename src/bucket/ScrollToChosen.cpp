/*
 * Scrolls a strip once per showing: OnEnable resets a frame counter, OnLateUpdate acts on the
 * single frame where it reaches two, and PositionOfChosen works out the target from the laid-out
 * rectangles.
 */
#include "bucket/ScrollToChosen.h"

#include <algorithm>
#include <optional>

#include "platform/core/layout.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/toggle.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

void ScrollToChosen::Describe(platform::Fields& f) { f.Field("content", &ScrollToChosen::content); }

std::optional<float> ScrollToChosen::PositionOfChosen() const {
    platform::SceneObject* list = content.Get();
    if (!list || !list->Rect()) return std::nullopt;
    const platform::Rect listRect = platform::UiLayout::LocalRect(list);
    const platform::Rect viewRect = platform::UiLayout::LocalRect(Owner());
    const float hidden = listRect.width - viewRect.width;
    if (hidden <= 0) return std::nullopt;
    for (platform::SceneObject* entry : list->Children()) {
        const auto* toggle = entry->GetComponent<platform::Toggle>();
        if (!toggle || !toggle->IsOn() || !entry->Rect()) continue;
        const platform::Rect own = platform::UiLayout::LocalRect(entry);
        // The entry's middle, measured from the content's left edge. With content 1000 wide, a
        // view 400 wide and a middle at 500, the position is (500 - 200) / 600 = 0.5; a middle at
        // 100 gives a negative value, clamped to 0.
        const float centre = entry->transform.localPosition.x + own.x + own.width * 0.5f - listRect.x;
        return std::clamp((centre - viewRect.width * 0.5f) / hidden, 0.0f, 1.0f);
    }
    return std::nullopt;
}

void ScrollToChosen::OnLateUpdate() {
    // The layout group places the entries in the layout phase, which follows this one: the first
    // frame after the strip is shown has no positions yet, the second has.
    if (framesSinceShown_ > 1) return;
    if (++framesSinceShown_ < 2) return;
    auto* view = GetComponent<platform::ScrollView>();
    if (!view) return;
    if (const std::optional<float> position = PositionOfChosen()) {
        // Scrolling still under way would carry the strip off the position set next.
        view->StopMovement();
        view->SetHorizontalNormalizedPosition(*position);
    }
}

}  // namespace huebloom
