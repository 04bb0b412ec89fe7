// The rectangle of a user-interface object, in the anchor model of the usual UI toolkits: anchors
// (fractions of the parent rectangle), a pivot (fraction of this rectangle), the anchored position
// (pivot relative to the anchor reference point) and the size difference (size minus the anchors'
// span). Offsets are the same data seen from the corners. This header holds the data and the pure
// maths; laying out and drawing belong to ui.h.
#pragma once

#include "platform/core/types.h"

namespace platform {

struct UiRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // offsetMin = lower-left corner relative to the lower-left anchor; offsetMax = upper-right
    // corner relative to the upper-right anchor.
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
        sizeDelta = offsetMax - offsetMin;
        anchoredPosition = offsetMin + sizeDelta * pivot;
    }

    // The rectangle in the parent's local space (origin at the parent's pivot), given the parent's
    // own local rectangle.
    Rect LocalRectIn(const Rect& parent) const {
        Vector2 pMin = parent.Min();
        Vector2 pSize = parent.Size();
        Vector2 aMin = pMin + pSize * anchorMin;
        Vector2 aMax = pMin + pSize * anchorMax;
        Vector2 lo = aMin + OffsetMin();
        Vector2 hi = aMax + OffsetMax();
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace platform
