/*
 * Holds the one shared picture size.
 */
#include "pixel/GridSizeHolder.h"

namespace huebloom {

// GridLine draws nothing at zero.
platform::Vector2Int GridSizeHolder::gridSize{0, 0};

}  // namespace huebloom
