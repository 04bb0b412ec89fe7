/*
 * Turns the size an object's content asks for into the sizeDelta of its rectangle, each axis on
 * its own, leaving the anchors as they are.
 */
#include "platform/ui/contentsizefitter.h"

#include "platform/core/layout.h"
#include "platform/ui/uilayout.h"

namespace platform {

void ContentSizeFitter::Describe(Fields& f) {
    std::vector<std::pair<std::string, FitMode>> names = {
        {"Unconstrained", FitMode::Unconstrained}, {"MinSize", FitMode::MinSize}, {"PreferredSize", FitMode::PreferredSize}};
    f.Enum("horizontalFit", &ContentSizeFitter::horizontalFit, names).Enum("verticalFit", &ContentSizeFitter::verticalFit, names);
}

void ContentSizeFitter::Fit(const Rect& parentRect) {
    UiRect* r = Owner()->Rect();
    if (!r) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int a = 0; a < 2; ++a) {
        if (modes[a] == FitMode::Unconstrained) continue;
        const UiAxis axis = static_cast<UiAxis>(a);
        const float size =
            modes[a] == FitMode::MinSize ? UiLayout::MinSize(Owner(), axis) : UiLayout::PreferredSize(Owner(), axis);
        // sizeDelta is what the rectangle adds to its anchors' span: in a parent 400 wide, anchors
        // 0 to 0.5 span 200, so a size of 260 stores 60.
        r->sizeDelta[a] = size - parentRect.Size()[a] * (r->anchorMax[a] - r->anchorMin[a]);
    }
}

}  // namespace platform
