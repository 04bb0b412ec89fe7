// A user-interface graphic that draws a grid of hollow cell frames over its rectangle: one frame
// per cell, |thickness| wide along the inside of the cell's edges, so inner lines show twice as
// wide as the border. Cells are laid out from the rectangle's bottom-left corner (the layouts put
// the pivot there). It also fits itself inside its parent to a picture's aspect, so a grid over a
// picture shown without stretching lies on the picture's cells. Relies on ui/graphic.h.
#pragma once

#include "platform/core/types.h"
#include "platform/ui/graphic.h"
#include "platform/ui/meshbuilder.h"

namespace platform {
class Fields;
}

namespace huebloom {

class UIGridRenderer : public platform::Graphic {
public:
    platform::Vector2Int gridSize{1, 1};  // columns, rows
    float thickness = 10;
    float cellWidth = 0;
    float cellHeight = 0;

    static void Describe(platform::Fields& f);

    void BuildMesh(platform::MeshBuilder& mesh) override;
    // One cell's eight vertices and eight triangles; vertex numbering starts at index * 8.
    void DrawCell(int x, int y, int index, platform::MeshBuilder& mesh) const;

    // Anchors this element to the centred part of its parent that a columns x rows picture fills
    // when shown with its aspect kept.
    void FitToPicture(int columns, int rows);

protected:
    bool MeshInputsChanged() override;

private:
    platform::Vector2Int builtGrid_{0, 0};
    float builtThickness_ = -1;
};

}  // namespace huebloom
