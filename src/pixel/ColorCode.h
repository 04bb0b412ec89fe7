// The pixel save record (one eight-digit RRGGBBAA code per cell, column by column from the bottom)
// and two app-wide values of the pixel mode: the palette of the picture open on the painting screen
// and the number of the next picture a stand-alone picture element shows. Plain data.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.h"

namespace huebloom {

class ColorCode {
public:
    std::vector<std::string> colorsToSave;

    // Never reset while the app runs: each picture element shows the next picture.
    static int fileNumberToLoad;
    static std::vector<platform::Color> colorsForPixelArt;
};

}  // namespace huebloom
