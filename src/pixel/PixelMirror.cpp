/*
 * Hands each mode picked in the menu to the current PixelPaint, whose WhileMousePressed later
 * passes it back to Cells for every point it paints.
 */
#include "pixel/PixelMirror.h"

#include <algorithm>

#include "pixel/PixelPaint.h"
#include "platform/core/layout.h"

namespace huebloom {

void PixelMirror::Describe(platform::Fields&) {}

void PixelMirror::OnStart() {
    MirrorMenu* menu = GetComponent<MirrorMenu>();
    if (!menu) return;
    // Captures nothing and looks the screen up at each call, so a change with no live PixelPaint
    // is dropped.
    menu->SetListener([](const platform::MirrorMode& mode) {
        if (PixelPaint* paint = PixelPaint::Instance.Get()) paint->mirror = mode;
    });
}

std::vector<platform::Vector2Int> PixelMirror::Cells(platform::Vector2Int cell, int width, int height,
                                                     const platform::MirrorMode& mirror) {
    std::vector<platform::Vector2Int> cells{cell};
    const bool across = mirror.kind == platform::MirrorKind::Vertical || mirror.kind == platform::MirrorKind::Both;
    const bool down = mirror.kind == platform::MirrorKind::Horizontal || mirror.kind == platform::MirrorKind::Both;
    // A cell on a middle line mirrors onto itself: at width 5, column 2 gives 5 - 1 - 2 = 2, and
    // is not added twice.
    auto add = [&](platform::Vector2Int c) {
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
    };
    if (across) add({width - 1 - cell.x, cell.y});
    if (down) add({cell.x, height - 1 - cell.y});
    // Without the diagonal copy, Both would fill only three of the four quarters.
    if (across && down) add({width - 1 - cell.x, height - 1 - cell.y});
    return cells;
}

}  // namespace huebloom
