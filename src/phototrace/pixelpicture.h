// Turns a picture into a small pixel picture: a square grid of cells (16 to 48 a side), each the
// average of the picture's pixels under it, reduced to a few colours chosen by k-means in Oklab
// (a space where equal steps look equally different), so that cells a child would call the same
// colour get the same number. Deterministic: the same picture gives the same cells. Pure pixel
// work; writing the cells in a file format is its callers' business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "phototrace/phototrace.h"

namespace phototrace {

inline constexpr int kMinPixelGrid = 16;
inline constexpr int kMaxPixelGrid = 48;
inline constexpr int kDefaultPixelGrid = 32;
inline constexpr int kMinPixelColours = 4;
inline constexpr int kMaxPixelColours = 16;

struct PixelPictureOptions {
    int grid = kDefaultPixelGrid;  // cells a side
    int colours = 8;               // at most this many different colours
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct PixelPicture {
    int side = 0;
    std::vector<Rgb> palette;    // the colours used, each at least once
    std::vector<uint8_t> cells;  // side * side indices into `palette`, rows from the top
    std::string error;           // why there is no picture (empty cells)
    friend bool operator==(const PixelPicture&, const PixelPicture&) = default;
};

// The centre square of the picture (the middle of a wide photo is where its subject usually is),
// averaged into cells and reduced. Options outside their ranges are refused, as are pictures that
// MakePage would refuse.
PixelPicture MakePixelPicture(const Picture& picture, const PixelPictureOptions& options);

}  // namespace phototrace
