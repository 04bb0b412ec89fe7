/*
 * Runs MakePixelPicture on pictures built in memory and checks the grid size, the palette and
 * repeatability, the single colour of a flat picture, and the refusal of bad options and shapes.
 */
#include "phototrace/pixelpicture.h"

#include <gtest/gtest.h>

#include <set>

namespace phototrace {
namespace {

// Bands of many hues and shades across a wide picture, so every colour count has more colours to
// choose from than it may keep.
Picture Bands(int w, int h) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = static_cast<uint8_t>(x * 255 / w);
            px[1] = static_cast<uint8_t>(y * 255 / h);
            // Blue alternates between 40 and 220 in tiles 7 pixels wide and 5 high, over the red
            // and green ramps.
            px[2] = static_cast<uint8_t>((x / 7 + y / 5) % 2 ? 40 : 220);
            px[3] = 255;
        }
    return p;
}

TEST(PixelPicture, KeepsTheGridAndAtMostTheColoursAsked) {
    const Picture photo = Bands(300, 200);
    struct Case {
        int grid, colours;
    };
    for (const Case c : {Case{16, 4}, Case{32, 8}, Case{48, 16}, Case{20, 5}}) {
        const PixelPicture made = MakePixelPicture(photo, {c.grid, c.colours});
        ASSERT_TRUE(made.error.empty()) << made.error;
        EXPECT_EQ(made.side, c.grid);
        ASSERT_EQ(made.cells.size(), static_cast<size_t>(c.grid * c.grid));
        EXPECT_LE(made.palette.size(), static_cast<size_t>(c.colours));
        // One colour fewer is accepted, since a centre may end up without cells or round to the
        // same colour as another.
        EXPECT_GE(made.palette.size(), static_cast<size_t>(c.colours - 1)) << "a varied picture uses nearly every colour";
        // Every palette entry is used and different.
        const std::set<uint8_t> used(made.cells.begin(), made.cells.end());
        EXPECT_EQ(used.size(), made.palette.size());
        // With as many different indices as palette entries, a largest index below the size means
        // that no entry is skipped.
        EXPECT_LT(*used.rbegin(), made.palette.size());
        EXPECT_EQ(made, MakePixelPicture(photo, {c.grid, c.colours})) << "the same picture gives the same cells";
    }
}

TEST(PixelPicture, AFlatPictureNeedsOneColour) {
    Picture flat{64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)};
    // The fill also set alpha to 200, which would blend the grey with white and change the
    // expected colour.
    for (size_t i = 3; i < flat.rgba.size(); i += 4) flat.rgba[i] = 255;
    const PixelPicture made = MakePixelPicture(flat, {16, 8});
    ASSERT_EQ(made.palette.size(), 1u);
    EXPECT_EQ(made.palette[0], (Rgb{200, 200, 200}));
}

TEST(PixelPicture, RefusesWhatItCannotMake) {
    const Picture photo = Bands(120, 100);
    struct Case {
        Picture picture;
        PixelPictureOptions options;
    };
    // The first four cases lie just outside 16 to 48 cells or 4 to 16 colours; the last two have
    // valid options, so the picture itself must cause the refusal.
    for (const Case& c : {Case{photo, {15, 8}}, Case{photo, {49, 8}}, Case{photo, {32, 3}}, Case{photo, {32, 17}},
                          Case{Bands(10, 10), {16, 4}}, Case{Bands(400, 40), {16, 4}}}) {
        const PixelPicture made = MakePixelPicture(c.picture, c.options);
        EXPECT_FALSE(made.error.empty());
        EXPECT_TRUE(made.cells.empty());
    }
}

}  // namespace
}  // namespace phototrace
