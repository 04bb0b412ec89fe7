/*
 * Turns anchors, pivots and sizes into rectangles and writes the resulting pivot points into
 * transforms. LocalRect walks up to the top of an object's chain, takes the top's rectangle from
 * its root layer or places it in a zero rectangle, then hands each result down to Place for the
 * next child. ParentRect and WorldCorners go through LocalRect, so even these queries write
 * transforms. A map of the positions last written, shared by all layouts, lets Place tell its own
 * writes from other code's.
 */
#include "platform/ui/uilayout.h"

#include <unordered_map>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/horizontallayoutgroup.h"
#include "platform/ui/uilayer.h"

namespace platform {
namespace {

// The local position each object got from its last layout. A different value found later was
// written by someone else and becomes the anchored position.
struct Written {
    // Compared with the map's raw pointer key, so that an entry left by a destroyed object is not
    // taken for one of a new object at the same address.
    Ref<SceneObject> object;
    Vector2 position;
};

// Created on first use and shared by the whole process. Nothing here locks it, so layouts must
// stay on one thread.
std::unordered_map<const SceneObject*, Written>& WrittenPositions() {
    static std::unordered_map<const SceneObject*, Written> map;
    return map;
}

float Axis(Vector2 v, UiAxis a) { return a == UiAxis::Horizontal ? v.x : v.y; }

// An inactive or nested layer gives null, so its object is laid out like any other rectangle.
UiLayer* RootLayerOn(const SceneObject* o) {
    UiLayer* layer = o->GetComponent<UiLayer>();
    return layer && layer->IsActiveAndEnabled() && layer->IsRootLayer() ? layer : nullptr;
}

// Where a chain of rectangles starts: a root UI layer's object (its rectangle is the screen's), or
// an object with a rectangle whose parent has none (it is placed in a zero rectangle).
bool IsChainTop(const SceneObject* o) {
    // Tested before the parent, so a root layer starts its own chain even under an object that has
    // a rectangle.
    if (RootLayerOn(o)) return true;
    const SceneObject* p = o->Parent();
    return !p || !p->Rect();
}

}  // namespace

// With a parent of (-200, -150, 400, 300), anchors 0.25 to 0.75 on both axes and pivot (0, 1),
// this gives x = -200 + 100 = -100 and y = -150 + 225 = 75. When both anchors coincide the pivot
// has no effect.
Vector2 UiLayout::AnchorReference(const UiRect& r, const Rect& parentRect) {
    return parentRect.Min() + parentRect.Size() * (r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot);
}

Vector2 UiLayout::Size(const UiRect& r, const Rect& parentRect) {
    return parentRect.Size() * (r.anchorMax - r.anchorMin) + r.sizeDelta;
}

Vector2 UiLayout::PivotPosition(const UiRect& r, const Rect& parentRect) {
    return AnchorReference(r, parentRect) + r.anchoredPosition;
}

Rect UiLayout::OwnRect(const UiRect& r, const Rect& parentRect) {
    Vector2 size = Size(r, parentRect);
    return {-size.x * r.pivot.x, -size.y * r.pivot.y, size.x, size.y};
}

std::array<Vector3, 4> UiLayout::Corners(const Rect& own) {
    return {Vector3(own.x, own.y, 0), Vector3(own.x, own.y + own.height, 0), Vector3(own.x + own.width, own.y + own.height, 0),
            Vector3(own.x + own.width, own.y, 0)};
}

Rect UiLayout::Place(SceneObject* object, const Rect& parentRect) {
    UiRect* r = object ? object->Rect() : nullptr;
    if (!r) return {};
    // Creates an empty entry on an object's first layout; its empty reference then leads to the
    // else branch.
    Written& w = WrittenPositions()[object];
    const Vector2 local(object->transform.localPosition);
    if (w.object.Get() == object) {
        // Exact comparison works because the stored value is the very one written last time. The
        // subtraction is the inverse of PivotPosition. If both the transform and the anchored
        // position changed since the last layout, the transform wins.
        if (local != w.position) r->anchoredPosition = local - AnchorReference(*r, parentRect);
    } else {
        // On a first layout the anchored position decides, and the local position found in the
        // transform is overwritten.
        w.object = object;
    }
    const Vector2 pivot = PivotPosition(*r, parentRect);
    object->transform.localPosition.x = pivot.x;
    object->transform.localPosition.y = pivot.y;
    // Stores the computed pivot, not the position read above: after the subtraction and addition
    // the two can differ by rounding, which the next layout would take for an outside write.
    w.position = pivot;
    return OwnRect(*r, parentRect);
}

Rect UiLayout::LocalRect(SceneObject* object) {
    if (!object || !object->Rect()) return {};
    // The chain from the top down to the object. Layouts are shallow: it is kept on the stack
    // unless it is deeper than that (this runs for many objects every frame).
    int n = 1;
    // Cannot step past the root, since an object without a parent counts as a chain top.
    for (SceneObject* o = object; !IsChainTop(o); o = o->Parent()) ++n;
    constexpr int kOnStack = 32;
    SceneObject* shallow[kOnStack];
    std::vector<SceneObject*> deep(n > kOnStack ? static_cast<size_t>(n) : 0);
    SceneObject** chain = n > kOnStack ? deep.data() : shallow;
    SceneObject* o = object;
    for (int i = 0; i < n; ++i, o = o->Parent()) chain[i] = o;
    SceneObject* top = chain[n - 1];
    Rect rect;
    // In a zero rectangle the anchors contribute nothing, so the top's size is its sizeDelta and
    // its pivot lies at its anchoredPosition.
    if (UiLayer* layer = RootLayerOn(top)) rect = layer->DriveRoot();
    else rect = Place(top, Rect{});
    // Runs from the parent down, because each Place needs the rectangle just computed for the
    // level above.
    for (int i = n - 2; i >= 0; --i) rect = Place(chain[i], rect);
    return rect;
}

Rect UiLayout::ParentRect(SceneObject* object) {
    if (!object) return {};
    SceneObject* p = object->Parent();
    if (!p || !p->Rect()) return {};
    // A root layer's object takes its rectangle from the layer, so a rectangle on its parent does
    // not count.
    if (RootLayerOn(object)) return {};
    return LocalRect(p);
}

std::array<Vector3, 4> UiLayout::WorldCorners(SceneObject* object) {
    std::array<Vector3, 4> c = Corners(LocalRect(object));
    if (!object) return c;
    // Must be read after LocalRect, which writes the positions this matrix is built from.
    const glm::mat4 world = object->transform.WorldMatrix();
    for (Vector3& p : c) p = Vector3(world * glm::vec4(p, 1));
    return c;
}

void UiLayout::SetSizeWithCurrentAnchors(SceneObject* object, UiAxis axis, float size) {
    UiRect* r = object ? object->Rect() : nullptr;
    if (!r) return;
    const Rect parent = ParentRect(object);
    const int a = static_cast<int>(axis);
    const float span = parent.Size()[a] * (r->anchorMax[a] - r->anchorMin[a]);
    // In a parent 300 high with anchors 0 and 1, a height of 260 stores -40. The pivot point does
    // not depend on sizeDelta, so the rectangle grows or shrinks about its pivot; the object's own
    // transform is not touched here.
    r->sizeDelta[a] = size - span;
}

float UiLayout::PreferredSize(const SceneObject* object, UiAxis axis) {
    if (!object) return 0;
    // An active group decides alone, even if a graphic on the same object prefers more.
    if (auto* group = object->GetComponent<HorizontalLayoutGroup>(); group && group->IsActiveAndEnabled())
        return group->TotalPreferredSize(axis);
    // Starting from 0 makes 0 the answer without active graphics and the floor for negative
    // preferences.
    float best = 0;
    for (const auto& c : object->Components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->IsActiveAndEnabled())
            best = std::max(best, Axis(g->PreferredSize(), axis));
    return best;
}

float UiLayout::MinSize(const SceneObject* object, UiAxis axis) {
    if (!object) return 0;
    if (auto* group = object->GetComponent<HorizontalLayoutGroup>(); group && group->IsActiveAndEnabled())
        return group->TotalMinSize(axis);
    return 0;
}

void UiLayout::ForgetDestroyed() {
    auto& map = WrittenPositions();
    for (auto it = map.begin(); it != map.end();) {
        // erase returns the next iterator, so the loop advances by hand only when an entry is
        // kept.
        if (it->second.object.Get() != it->first) it = map.erase(it);
        else ++it;
    }
}

}  // namespace platform
