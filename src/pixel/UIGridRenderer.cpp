/*
 * Builds a single mesh with a hollow frame for each grid cell, and fits the element to a picture's
 * shape. BuildMesh derives the cell size from the layout rectangle and stores it in cellWidth and
 * cellHeight, which DrawCell reads, so DrawCell depends on BuildMesh having set them. The built
 * values remember which grid and thickness the mesh was made for.
 */
#include "pixel/UIGridRenderer.h"

#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/scene.h"
#include "platform/core/uirect.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

void UIGridRenderer::Describe(platform::Fields& f) {
    f.Field("color", &UIGridRenderer::color)
        .Field("raycastTarget", &UIGridRenderer::raycastTarget)
        .Field("material", &UIGridRenderer::material)
        .Field("thickness", &UIGridRenderer::thickness);
}

// Stores the new values as it reports them, so one change is reported once. The initial 0 x 0 grid
// and thickness of -1 differ from the defaults, which makes the first call return true.
bool UIGridRenderer::MeshInputsChanged() {
    if (builtGrid_ == gridSize && builtThickness_ == thickness) return false;
    builtGrid_ = gridSize;
    builtThickness_ = thickness;
    return true;
}

void UIGridRenderer::BuildMesh(platform::MeshBuilder& mesh) {
    mesh.Clear();
    builtGrid_ = gridSize;
    builtThickness_ = thickness;
    // An empty grid leaves the mesh cleared and avoids dividing by zero below.
    if (gridSize.x < 1 || gridSize.y < 1) return;
    const platform::Rect& r = LayoutRect();
    cellWidth = r.width / static_cast<float>(gridSize.x);
    cellHeight = r.height / static_cast<float>(gridSize.y);
    for (int y = 0; y < gridSize.y; ++y) {
        // The index must match the order of the calls, as DrawCell appends its vertices but
        // computes their numbers: with 4 columns, cell (1, 1) is 5 and owns vertices 40 to 47.
        for (int x = 0; x < gridSize.x; ++x) DrawCell(x, y, y * gridSize.x + x, mesh);
    }
}

void UIGridRenderer::DrawCell(int x, int y, int index, platform::MeshBuilder& mesh) const {
    // Measured from the pivot; a pivot other than the bottom-left corner still covers the rectangle.
    const platform::Rect& r = LayoutRect();
    const float x0 = r.x + cellWidth * static_cast<float>(x);
    const float y0 = r.y + cellHeight * static_cast<float>(y);
    const float cw = cellWidth;
    const float ch = cellHeight;
    // Gives the absolute value, so a thickness of -2 draws like 2.
    const float d = std::sqrt(thickness * thickness);
    const platform::Color32 c = platform::Color32::From(color);
    // The four outer corners, then the four inner ones in the same order, so inner corner i + 4
    // belongs to outer corner i.
    const platform::Vector3 corners[8] = {
        {x0, y0, 0},         {x0, y0 + ch, 0},         {x0 + cw, y0 + ch, 0},         {x0 + cw, y0, 0},
        {x0 + d, y0 + d, 0}, {x0 + d, y0 + ch - d, 0}, {x0 + cw - d, y0 + ch - d, 0}, {x0 + cw - d, y0 + d, 0},
    };
    for (const platform::Vector3& p : corners) mesh.AddVertex(p, c);
    const int o = index * 8;
    // Two triangles fill each side, in the order left, top, right, bottom; the middle stays open.
    mesh.AddTriangle(o, o + 1, o + 5);
    mesh.AddTriangle(o + 5, o + 4, o);
    mesh.AddTriangle(o + 1, o + 2, o + 6);
    mesh.AddTriangle(o + 6, o + 5, o + 1);
    mesh.AddTriangle(o + 2, o + 3, o + 7);
    mesh.AddTriangle(o + 7, o + 6, o + 2);
    mesh.AddTriangle(o + 3, o, o + 4);
    mesh.AddTriangle(o + 4, o + 7, o + 3);
}

void UIGridRenderer::FitToPicture(int columns, int rows) {
    platform::SceneObject* self = Owner();
    platform::UiRect* rect = self ? self->Rect() : nullptr;
    if (!rect || !self->Parent() || columns < 1 || rows < 1) return;
    const platform::Rect parent = platform::UiLayout::LocalRect(self->Parent());
    float fx = 1, fy = 1;
    if (parent.width > 0 && parent.height > 0) {
        const float pictureRatio = static_cast<float>(columns) / static_cast<float>(rows);
        const float parentRatio = parent.width / parent.height;
        // A 10 x 20 picture in a square parent has ratio 0.5 against 1, so fx is 0.5 and the
        // anchors run from 0.25 to 0.75 across and over the full height.
        if (pictureRatio > parentRatio) fy = parentRatio / pictureRatio;
        else fx = pictureRatio / parentRatio;
    }
    rect->anchorMin = {0.5f - fx * 0.5f, 0.5f - fy * 0.5f};
    rect->anchorMax = {0.5f + fx * 0.5f, 0.5f + fy * 0.5f};
    rect->pivot = {0, 0};
    rect->SetOffsets({0, 0}, {0, 0});
    SetDirty();
}

}  // namespace huebloom
