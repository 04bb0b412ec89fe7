/*
 * Draws one flat quad behind each active child that has a layout rectangle. ChildRects works out
 * where those children sit, MeshInputsChanged compares the result with the rectangles last drawn,
 * and BuildMesh stores the new set before drawing it. A child that moves, changes size or scale,
 * or is switched off therefore counts as a change of the mesh.
 */
#include "pixel/GalleryCardBackdrop.h"

#include "platform/core/layout.h"
#include "platform/core/scene.h"
#include "platform/ui/meshbuilder.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

void GalleryCardBackdrop::Describe(platform::Fields& f) {
    f.Field("color", &GalleryCardBackdrop::color).Field("raycastTarget", &GalleryCardBackdrop::raycastTarget);
}

std::vector<platform::Rect> GalleryCardBackdrop::ChildRects() const {
    std::vector<platform::Rect> rects;
    platform::SceneObject* self = Owner();
    if (!self) return rects;
    for (int i = 0; i < self->ChildCount(); ++i) {
        platform::SceneObject* child = self->Child(i);
        if (!child->ActiveSelf() || !child->Rect()) continue;
        const platform::UiRect& r = *child->Rect();
        // The same placement the layout gives it, in this object's space (origin at its pivot).
        const platform::Rect parent = LayoutRect();
        const platform::Rect own = r.LocalRectIn(parent);
        // The strip shrinks the pages beside the centred one: the paper shrinks with them.
        const platform::Vector3 scale = child->transform.localScale;
        // Scaling keeps the pivot still. With x 0, width 100, pivot 0.5 and scale 0.8 the pivot
        // stays at 50, the left edge moves to 10 and the width becomes 80.
        const platform::Vector2 pivot{own.x + own.width * r.pivot.x, own.y + own.height * r.pivot.y};
        rects.push_back({pivot.x + (own.x - pivot.x) * scale.x, pivot.y + (own.y - pivot.y) * scale.y, own.width * scale.x,
                         own.height * scale.y});
    }
    return rects;
}

bool GalleryCardBackdrop::MeshInputsChanged() { return ChildRects() != built_; }

void GalleryCardBackdrop::BuildMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    // Stored as the basis of the next MeshInputsChanged; otherwise that check would compare with
    // an outdated set.
    built_ = ChildRects();
    const platform::Color32 c = platform::Color32::From(color);
    for (const platform::Rect& r : built_) {
        const platform::UiVertex corners[4] = {{{r.x, r.y, 0}, c, {0, 0}},
                                               {{r.x, r.y + r.height, 0}, c, {0, 1}},
                                               {{r.x + r.width, r.y + r.height, 0}, c, {1, 1}},
                                               {{r.x + r.width, r.y, 0}, c, {1, 0}}};
        mesh.AddQuad(corners);
    }
}

}  // namespace huebloom
