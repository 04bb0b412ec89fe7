// The raster steps both paths of a page share: labelling of 4-connected areas, the squared
// distance to the nearest marked pixel, and the finishing of a page from its outline pixels. They
// work on flat row-major arrays of one page and know nothing of photos or drawings.
#pragma once

#include <cstdint>
#include <vector>

#include "phototrace/phototrace.h"

namespace phototrace::raster {

// Labels the 4-connected areas of equal key; pixels whose key is negative get -1. Labels count
// from 0 in the order of each area's first pixel (row by row), so the result is deterministic.
std::vector<int32_t> LabelAreas(int width, int height, const std::vector<int32_t>& keys, int* count);

// For every pixel the squared Euclidean distance to the nearest pixel with marked[i] != 0 (a very
// large value when none is marked). Exact: two passes of the lower envelope of parabolas.
std::vector<float> SquaredDistanceToMarked(int width, int height, const std::vector<uint8_t>& marked);

// A page from its outline pixels (ink[i] != 0): the areas between them are the regions; an area
// smaller than `minArea` becomes outline too, so every region the page keeps has at least that many
// pixels. Then a patch of outline of at most `largestIsland` pixels that only one region touches (a
// dot left where a speck of a photo was) separates nothing and becomes part of that region; 0
// keeps every patch (a drawing's dots are drawn). Fills the mask, the labels, the regions and the
// sharp outline.
Page FinishPage(int width, int height, std::vector<uint8_t> ink, int minArea, int largestIsland = 0);

// Marks every pixel that has a 4-neighbour of another label (both sides of each border): a border
// two pixels wide that no 4-connected path between two labels can cross.
void MarkBorders(int width, int height, const std::vector<int32_t>& labels, std::vector<uint8_t>& ink);

}  // namespace phototrace::raster
