/*
 * Pointer clicks and calls from code both end in Press, so its active and interactable checks
 * guard onClick either way.
 */
#include "platform/ui/button.h"

#include "platform/core/layout.h"

namespace platform {

void Button::Describe(Fields& f) {
    DescribeSelectable(f);
    f.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    Press();
}

}  // namespace platform
