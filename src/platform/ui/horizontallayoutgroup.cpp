/*
 * Places an object's children in a row and reports how much room the row needs. Calc adds up the
 * children's sizes for one axis; the Total methods return its figures, and Arrange uses the same
 * sums with the real rectangle to share out the width, then fits each child's height on its own.
 * Results are written into the children's anchors, sizes and positions. The padding's layout
 * reader is here too.
 */
#include "platform/ui/horizontallayoutgroup.h"

#include <algorithm>

#include "platform/core/layout.h"

namespace platform {

// Takes four numbers in the order left, right, top, bottom, or an object whose absent keys leave
// their sides as they were. An unknown key or a value that is no number fails, and by then `out`
// may be partly written.
bool RectOffset::ReadFromLayout(const Json& j, RectOffset& out, LoadContext&, std::string& error) {
    auto num = [&](const Json& v, int& into) {
        if (!v.is_number()) return false;
        into = v.get<int>();
        return true;
    };
    if (j.is_array() && j.size() == 4) {
        if (num(j[0], out.left) && num(j[1], out.right) && num(j[2], out.top) && num(j[3], out.bottom)) return true;
    } else if (j.is_object()) {
        bool ok = true;
        for (auto& [key, value] : j.items()) {
            if (key == "left") ok &= num(value, out.left);
            else if (key == "right") ok &= num(value, out.right);
            else if (key == "top") ok &= num(value, out.top);
            else if (key == "bottom") ok &= num(value, out.bottom);
            else ok = false;
        }
        if (ok) return true;
    }
    error = "expected padding as [left, right, top, bottom] or {\"left\": n, ...}";
    return false;
}

void HorizontalLayoutGroup::Describe(Fields& f) {
    f.Field("padding", &HorizontalLayoutGroup::padding)
        .Field("spacing", &HorizontalLayoutGroup::spacing)
        .Enum("childAlignment", &HorizontalLayoutGroup::childAlignment, TextAnchorNames())
        .Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight)
        .Field("childScaleWidth", &HorizontalLayoutGroup::childScaleWidth)
        .Field("childScaleHeight", &HorizontalLayoutGroup::childScaleHeight)
        .Field("reverseArrangement", &HorizontalLayoutGroup::reverseArrangement);
}

// Returns one shared buffer that each call refills, so it must not be called while its result is
// being looped over. Reversing affects only this list, not the order of the children in the scene.
const std::vector<SceneObject*>& HorizontalLayoutGroup::RectChildren() const {
    std::vector<SceneObject*>& out = rectChildren_;
    out.clear();
    for (int i = 0; i < Owner()->ChildCount(); ++i) {
        SceneObject* c = Owner()->Child(i);
        if (c->ActiveSelf() && c->Rect() && !c->IsDestroying()) out.push_back(c);
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

float HorizontalLayoutGroup::ScaleOf(const SceneObject* child, int axis) const {
    const bool use = axis == 0 ? childScaleWidth : childScaleHeight;
    return use ? child->transform.localScale[axis] : 1.0f;
}

HorizontalLayoutGroup::ChildSizes HorizontalLayoutGroup::SizesOf(SceneObject* child, int axis, const Rect& ownRect) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes s;
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, so the row cannot shrink it.
    if (!control) {
        s.min = s.preferred = UiLayout::Size(*child->Rect(), ownRect)[axis];
    } else {
        s.min = UiLayout::MinSize(child, static_cast<UiAxis>(axis));
        s.preferred = std::max(s.min, UiLayout::PreferredSize(child, static_cast<UiAxis>(axis)));
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Along the row the sizes add up with spacing between them; across it the largest child decides.
// With padding 10 in all, spacing 5 and three children of 20, the width is 10 + 3 * 25 - 5 = 80.
HorizontalLayoutGroup::Totals HorizontalLayoutGroup::Calc(int axis, const Rect& ownRect) const {
    const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    Totals t{pad, pad, 0};
    const bool across = axis == 1;
    const auto& children = RectChildren();
    for (SceneObject* c : children) {
        const ChildSizes s = SizesOf(c, axis, ownRect);
        const float k = ScaleOf(c, axis);
        if (across) {
            t.min = std::max(s.min * k + pad, t.min);
            t.preferred = std::max(s.preferred * k + pad, t.preferred);
            t.flexible = std::max(s.flexible * k, t.flexible);
        } else {
            t.min += s.min * k + spacing;
            t.preferred += s.preferred * k + spacing;
            t.flexible += s.flexible * k;
        }
    }
    // The loop adds spacing after every child, so one is taken back. An empty row added none and
    // stays at its padding.
    if (!across && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

// The group's own rectangle does not enter its totals except through stretched children (whose size
// follows it); an empty rectangle gives those children their size difference alone.
float HorizontalLayoutGroup::TotalMinSize(UiAxis axis) const { return Calc(static_cast<int>(axis), Rect{}).min; }
float HorizontalLayoutGroup::TotalPreferredSize(UiAxis axis) const { return Calc(static_cast<int>(axis), Rect{}).preferred; }
float HorizontalLayoutGroup::TotalFlexibleSize(UiAxis axis) const { return Calc(static_cast<int>(axis), Rect{}).flexible; }

// Where content starts once the alignment has taken its share of the free room: width 100, padding
// 10 on both sides and content 40 leave 40, so centred content starts at 10 + 20 = 30. If the
// content is too large the surplus is negative and the start moves back past the padding.
float HorizontalLayoutGroup::StartOffset(int axis, float requiredWithoutPadding, const Rect& ownRect) const {
    const float required = requiredWithoutPadding + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float surplus = ownRect.Size()[axis] - required;
    const float alignment = AnchorFractions(childAlignment)[axis];
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// Positions are measured from the rectangle's top-left corner: x to the right, y downwards.
void HorizontalLayoutGroup::SetChild(SceneObject* child, int axis, float pos, const float* size, float scale) const {
    // Relies on both anchors being at the top-left corner, where sizeDelta is the size itself. The
    // position is that of the pivot: pos 10, size 40 and pivot 0.5 at scale 1 give x = 30 and y =
    // -30.
    UiRect& r = *child->Rect();
    if (size) r.sizeDelta[axis] = *size;
    const float s = r.sizeDelta[axis];
    if (axis == 0) r.anchoredPosition.x = pos + s * r.pivot.x * scale;
    else r.anchoredPosition.y = -pos - s * (1.0f - r.pivot.y) * scale;
}

void HorizontalLayoutGroup::Arrange(const Rect& ownRect) {
    const auto& children = RectChildren();
    // Children are anchored at the top-left corner; a child anchored otherwise keeps its size.
    for (SceneObject* c : children) {
        UiRect& r = *c->Rect();
        if (r.anchorMin != Vector2(0, 1) || r.anchorMax != Vector2(0, 1)) {
            // Measured before the anchors move, because the size of a stretched child depends on
            // them.
            const Vector2 size = UiLayout::Size(r, ownRect);
            r.anchorMin = r.anchorMax = Vector2(0, 1);
            r.sizeDelta = size;
        }
    }
    const Vector2 align = AnchorFractions(childAlignment);

    // Along the row.
    {
        const int axis = 0;
        const Totals t = Calc(axis, ownRect);
        const float size = ownRect.width;
        float pos = static_cast<float>(padding.left);
        float flexMultiplier = 0;
        const float surplus = size - t.preferred;
        if (surplus > 0) {
            // StartOffset adds the padding itself, so it is taken out of the total here. With
            // flexible children the row starts at the padding and they absorb the surplus: 60
            // spare over a weight of 3 gives 20 for each unit.
            if (t.flexible == 0) pos = StartOffset(axis, t.preferred - static_cast<float>(padding.Horizontal()), ownRect);
            else flexMultiplier = surplus / t.flexible;
        }
        float minMaxLerp = 0;
        // Between the two totals all children grow from minimum to preferred at the same rate:
        // totals 100 and 200 in a width of 150 give 0.5. Equal totals would divide by zero and
        // keep 0.
        if (t.min != t.preferred) minMaxLerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
        for (SceneObject* c : children) {
            const ChildSizes s = SizesOf(c, axis, ownRect);
            const float k = ScaleOf(c, axis);
            float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexMultiplier;
            if (childControlWidth) {
                SetChild(c, axis, pos, &childSize, k);
            } else {
                // The child keeps its size and is aligned inside its cell: a child of 60 centred
                // in a cell of 100 moves by 20. The next position still advances by the whole
                // cell.
                const float inCell = (childSize - c->Rect()->sizeDelta.x) * align.x;
                SetChild(c, axis, pos + inCell, nullptr, k);
            }
            pos += childSize * k + spacing;
        }
    }
    // Across the row.
    {
        const int axis = 1;
        const float size = ownRect.height;
        const float inner = size - static_cast<float>(padding.Vertical());
        for (SceneObject* c : children) {
            const ChildSizes s = SizesOf(c, axis, ownRect);
            const float k = ScaleOf(c, axis);
            // The upper limit is kept at or above the minimum, as clamp requires. With height 100,
            // padding 20, minimum 30 and preferred 50 a child gets 50, or 80 if it expands; at
            // height 40 it gets its minimum of 30 and overflows.
            const float most = std::max(s.min, s.flexible > 0 ? size : s.preferred);
            float required = std::clamp(inner, s.min, most);
            const float start = StartOffset(axis, required * k, ownRect);
            if (childControlHeight) {
                SetChild(c, axis, start, &required, k);
            } else {
                const float inCell = (required - c->Rect()->sizeDelta.y) * align.y;
                SetChild(c, axis, start + inCell, nullptr, k);
            }
        }
    }
}

}  // namespace platform
