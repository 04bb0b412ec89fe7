/*
 * Storage for the two shared values: zero and an empty palette.
 */
#include "pixel/ColorCode.h"

namespace huebloom {

int ColorCode::fileNumberToLoad = 0;
std::vector<platform::Color> ColorCode::colorsForPixelArt;

}  // namespace huebloom
