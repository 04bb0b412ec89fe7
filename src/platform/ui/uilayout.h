// The rectangle maths of user-interface objects on the object tree: where an object's pivot sits in
// its parent, its own rectangle, its world corners, and the sizes layout groups and fitters read.
// The UI layer runs this over its whole tree every frame; the functions here also answer for one
// object at once (laying out its chain of parents first), so code that just changed anchors can read
// the new corners in the same frame. It does not draw, and it does not move objects that have no
// rectangle.
//
// The model: an object's rectangle lives in its parent's rectangle. The anchors pick two points of
// the parent rectangle (fractions of its size); the anchored position moves the pivot away from the
// anchor reference point (the anchors' span interpolated at the pivot); the size difference is the
// size minus the anchors' span. So, per axis, with P the parent rectangle:
//     size          = P.size * (anchorMax - anchorMin) + sizeDelta
//     pivot point   = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition
//     own rectangle = (-size * pivot, size), in the object's own space (origin at its pivot)
// The object's transform gets the pivot point as its local x and y; its z, rotation and scale stay
// as they are, so the world corners are the own rectangle's corners through the world matrix.
// Code that writes an object's local position directly (dragging a frame, re-parenting with the
// world position kept) is honoured: the next layout turns that position into the anchored position.
#pragma once

#include <array>

#include "platform/core/scene.h"

namespace platform {

enum class UiAxis { Horizontal = 0, Vertical = 1 };

class UiLayout {
public:
    // ---- Pure maths on one rectangle inside its parent's own rectangle ----
    static Vector2 AnchorReference(const UiRect& r, const Rect& parentRect);
    static Vector2 Size(const UiRect& r, const Rect& parentRect);
    static Vector2 PivotPosition(const UiRect& r, const Rect& parentRect);
    static Rect OwnRect(const UiRect& r, const Rect& parentRect);
    // Corners of `own` in the order bottom-left, top-left, top-right, bottom-right.
    static std::array<Vector3, 4> Corners(const Rect& own);

    // ---- On the tree ----
    // Places `object` in `parentRect` (its parent's own rectangle): folds a directly written local
    // position into the anchored position, writes the pivot point into the transform, and returns
    // the object's own rectangle. Objects without a rectangle are left alone (zero rectangle).
    static Rect Place(SceneObject* object, const Rect& parentRect);

    // Lays out the object's chain of parents now and gives its own rectangle (origin at its pivot).
    static Rect LocalRect(SceneObject* object);
    // The parent's own rectangle after the same fresh layout (zero without a parent rectangle).
    static Rect ParentRect(SceneObject* object);
    // World-space corners, bottom-left, top-left, top-right, bottom-right, after a fresh layout.
    static std::array<Vector3, 4> WorldCorners(SceneObject* object);
    // The transforms of the object and its parents brought up to date with their rectangles.
    static void Refresh(SceneObject* object) { (void)LocalRect(object); }

    // Sets the size along one axis keeping the anchors (the size difference absorbs the change).
    static void SetSizeWithCurrentAnchors(SceneObject* object, UiAxis axis, float size);

    // The size a layout group or fitter gives an object whose size it controls: a layout group's
    // own totals, else the largest preference of the object's graphics.
    static float PreferredSize(const SceneObject* object, UiAxis axis);
    static float MinSize(const SceneObject* object, UiAxis axis);

    // Drops the bookkeeping of objects that no longer exist (the UI layer calls it once a frame).
    static void ForgetDestroyed();
};

}  // namespace platform
