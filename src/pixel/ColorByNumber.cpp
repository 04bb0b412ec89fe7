/*
 * Works out the numbers of a picture once, in SetPicture, and answers every later question from
 * the stored arrays. NumberAt reads the prepared number, while IsDone and Measure compare painted
 * colours with the stored cells. Finished makes the same comparison on two lists and needs no
 * stored picture.
 */
#include "pixel/ColorByNumber.h"

#include <algorithm>

#include "platform/core/log.h"

namespace huebloom {

using platform::Color32;

void ColorByNumber::SetPicture(std::vector<Color32> cells, int width, int height, const std::vector<Color32>& palette) {
    cells_.clear();
    cellNumbers_.clear();
    entryNumbers_.clear();
    width_ = height_ = 0;
    // Everything is cleared before this check, so a refused picture leaves the size at 0 x 0:
    // NumberAt then gives 0 and IsDone gives true everywhere.
    if (width < 1 || height < 1 || cells.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        platform::LogError("Colour by number: the picture's " + std::to_string(cells.size()) + " cells do not make " +
                           std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    int next = 1;
    // A palette of red, transparent, blue gives 1, 0, 2.
    for (const Color32& c : palette) entryNumbers_.push_back(Transparent(c) ? 0 : next++);
    cellNumbers_.reserve(cells.size());
    for (const Color32& c : cells) {
        // The search stops at the first match, so cells of a colour listed twice ask for the lower
        // number.
        const auto at = std::find(palette.begin(), palette.end(), c);
        cellNumbers_.push_back(Transparent(c) || at == palette.end() ? 0
                                                                     : entryNumbers_[static_cast<size_t>(at - palette.begin())]);
    }
    cells_ = std::move(cells);
    width_ = width;
    height_ = height;
}

int ColorByNumber::NumberAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return cellNumbers_[Index(x, y)];
}

bool ColorByNumber::IsDone(int x, int y, Color32 painted) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    const Color32 wanted = cells_[Index(x, y)];
    return Transparent(wanted) || wanted == painted;
}

bool ColorByNumber::Finished(std::span<const Color32> picture, std::span<const Color32> painting) {
    if (picture.size() > painting.size()) return false;
    for (size_t i = 0; i < picture.size(); ++i) {
        if (!Transparent(picture[i]) && picture[i] != painting[i]) return false;
    }
    return true;
}

PictureProgress ColorByNumber::Measure(std::span<const Color32> painting) const {
    PictureProgress p;
    p.total = static_cast<int>(cells_.size());
    // A painting of another size cannot be matched cell by cell, so nothing counts as done.
    if (painting.size() != cells_.size()) return {0, p.total};
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (Transparent(cells_[i]) || cells_[i] == painting[i]) ++p.done;
    }
    return p;
}

}  // namespace huebloom
