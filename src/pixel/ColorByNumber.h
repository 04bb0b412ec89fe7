// The colour-by-number reading of a pixel picture: which palette number each cell asks for, which
// painted cells already have their colour, and how much of the picture is done. Palette entries are
// numbered from 1 in palette order, transparent entries skipped; a transparent cell asks for no
// colour and counts as done. Plain data: the overlay component draws what this says.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/types.h"

namespace huebloom {

struct PictureProgress {
    int done = 0;
    int total = 0;
    float Fraction() const { return total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f; }
    bool Complete() const { return done == total; }
    friend bool operator==(const PictureProgress&, const PictureProgress&) = default;
};

class ColorByNumber {
public:
    // `cells`: width * height colours, rows from the bottom (as textures hold them).
    void SetPicture(std::vector<platform::Color32> cells, int width, int height, const std::vector<platform::Color32>& palette);
    bool HasPicture() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The number of palette entry `index` (0 for a transparent entry or one past the palette).
    int EntryNumber(size_t index) const { return index < entryNumbers_.size() ? entryNumbers_[index] : 0; }
    // The number cell (x, y) asks for; 0 when it asks for none (transparent) or lies outside.
    int NumberAt(int x, int y) const;
    platform::Color32 PictureAt(int x, int y) const { return cells_[Index(x, y)]; }
    bool IsDone(int x, int y, platform::Color32 painted) const;

    // `painting`: the painted cells, laid out as the picture's.
    PictureProgress Measure(std::span<const platform::Color32> painting) const;
    // Whether a painting has every cell of a picture laid out the same way (a list shorter than the
    // painting leaves the rest of the picture transparent).
    static bool Finished(std::span<const platform::Color32> picture, std::span<const platform::Color32> painting);

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    static bool Transparent(platform::Color32 c) { return c.a == 0; }

    std::vector<platform::Color32> cells_;
    std::vector<int> cellNumbers_;
    std::vector<int> entryNumbers_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace huebloom
