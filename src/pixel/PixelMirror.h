// The pixel screen's mirror: the cells a touch paints, repeated across the picture's vertical middle
// line, its horizontal one or both (the mirror menu on the same object chooses; off, one cell is
// painted as always). The copies go into the touch's own undo step. Relies on MirrorMenu and
// PixelPaint.
#pragma once

#include <vector>

#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "shell/MirrorMenu.h"

namespace platform {
class Fields;
}

namespace huebloom {

class PixelMirror : public platform::Component {
public:
    static void Describe(platform::Fields& f);
    void OnStart() override;

    // `cell` and its mirrored places in a width x height picture, each once, `cell` first.
    static std::vector<platform::Vector2Int> Cells(platform::Vector2Int cell, int width, int height,
                                                   const platform::MirrorMode& mirror);
};

}  // namespace huebloom
