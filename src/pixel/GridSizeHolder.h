// The size of the pixel picture chosen last in the gallery (columns, rows), handed from the gallery
// icon to the painting screen, its hint overlay and its grid lines. App-wide; (0, 0) until the
// first choice. Relies on nothing but the engine's vector type.
#pragma once

#include "platform/core/types.h"

namespace huebloom {

class GridSizeHolder {
public:
    static platform::Vector2Int gridSize;
};

}  // namespace huebloom
