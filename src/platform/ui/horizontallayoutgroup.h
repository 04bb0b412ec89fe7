// Lays its object's active child rectangles out in a row: padding on the four sides, spacing between
// children, an alignment of the row (and of each child across it) inside the rectangle, and optional
// control of the children's sizes (their preferred sizes, stretched to fill when forced to expand).
// Children it places get their anchors at the top-left corner, as positions are measured from there.
// The UI layer calls Arrange each frame once this object's rectangle is known; a content size fitter
// on the same object reads the totals.
//
// Along the row, children take their sizes (or their preferred sizes when the group controls them)
// plus a share of any surplus if they can grow; with no one to grow the whole row is aligned inside
// the padding. Across the row each child is placed inside the padded height by the alignment.
#pragma once

#include <vector>

#include "platform/core/json.h"
#include "platform/core/scene.h"
#include "platform/ui/textanchor.h"
#include "platform/ui/uilayout.h"

namespace platform {

class Fields;
class LoadContext;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    // [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}.
    static bool ReadFromLayout(const Json& j, RectOffset& out, LoadContext& ctx, std::string& error);
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class HorizontalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childScaleWidth = false;  // a child's scale counts towards the room it takes
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    static void Describe(Fields& f);

    // Places the children inside this object's own rectangle `ownRect`.
    void Arrange(const Rect& ownRect);

    float TotalMinSize(UiAxis axis) const;
    float TotalPreferredSize(UiAxis axis) const;
    float TotalFlexibleSize(UiAxis axis) const;

private:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    struct ChildSizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    // Filled anew on each call (layout runs every frame; the list keeps its memory).
    const std::vector<SceneObject*>& RectChildren() const;
    ChildSizes SizesOf(SceneObject* child, int axis, const Rect& ownRect) const;
    Totals Calc(int axis, const Rect& ownRect) const;
    float StartOffset(int axis, float requiredWithoutPadding, const Rect& ownRect) const;
    void SetChild(SceneObject* child, int axis, float pos, const float* size, float scale) const;
    float ScaleOf(const SceneObject* child, int axis) const;

    mutable std::vector<SceneObject*> rectChildren_;
};

}  // namespace platform
