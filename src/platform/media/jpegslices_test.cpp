/*
 * Checks that encoding a JPEG in bands gives the same bytes as EncodeJpeg in one go, and that bad
 * input ends without a file. A computed picture goes through both encoders, with band sizes from
 * one row to more than the whole picture. The tests also pin down the calling order: Take yields
 * the file once, and only after Encode has reported the end.
 */
#include "platform/media/jpegslices.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Each byte depends only on its position, so every run gets the same picture.
std::vector<uint8_t> Pattern(int width, int height, int channels) {
    std::vector<uint8_t> p(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7919 + i / 97 * 31) % 251);
    return p;
}

TEST(JpegSliceEncoder, GivesTheSameFileAsTheWholeEncodeWhateverTheBands) {
    const struct {
        int width, height;
        PixelLayout layout;
        RowOrder rows;
        int quality;
        int band;
    } cases[] = {
        {37, 23, PixelLayout::Rgba, RowOrder::BottomUp, 100, 1},  // odd sizes, partial blocks
        {64, 48, PixelLayout::Rgba, RowOrder::BottomUp, 100, 7}, {64, 48, PixelLayout::Rgba, RowOrder::TopDown, 100, 1000},
        {50, 20, PixelLayout::Rgb, RowOrder::TopDown, 90, 3},  // below 96 the fast DCT
        {50, 20, PixelLayout::Rgb, RowOrder::BottomUp, 0, 5},  // clamped to 1
    };
    for (const auto& c : cases) {
        const int channels = c.layout == PixelLayout::Rgb ? 3 : 4;
        const std::vector<uint8_t> pixels = Pattern(c.width, c.height, channels);
        const auto whole = EncodeJpeg(pixels, c.width, c.height, c.layout, c.rows, c.quality);
        ASSERT_TRUE(whole);
        JpegSliceEncoder encoder(pixels, c.width, c.height, c.layout, c.rows, c.quality);
        int calls = 0;
        while (!encoder.Encode(c.band)) ++calls;
        // The last call returns true and is not counted: 48 rows in bands of 7 take 7 calls, so 6
        // are counted.
        EXPECT_EQ(calls, (c.height + c.band - 1) / c.band - 1) << "a band is at most the rows asked for";
        const auto sliced = encoder.Take();
        ASSERT_TRUE(sliced) << c.width << "x" << c.height << " band " << c.band;
        EXPECT_EQ(*sliced, *whole) << c.width << "x" << c.height << " band " << c.band;
        EXPECT_FALSE(encoder.Take()) << "the file is handed over once";
    }
}

TEST(JpegSliceEncoder, AWrongSizeIsDoneAtOnceWithNoFile) {
    const std::vector<uint8_t> pixels(100);
    // With 4 bytes a pixel, 5 x 6 needs 120 bytes, not 100. -5 x -5 does multiply out to 100, so
    // only the sign check can refuse it.
    for (auto [w, h] : {std::pair{5, 6}, std::pair{0, 25}, std::pair{-5, -5}, std::pair{kMaxImageDimension + 1, 1}}) {
        JpegSliceEncoder encoder(pixels, w, h, PixelLayout::Rgba, RowOrder::BottomUp, 100);
        EXPECT_TRUE(encoder.Done()) << w << "x" << h;
        EXPECT_TRUE(encoder.Encode(1));
        EXPECT_FALSE(encoder.Take());
    }
    const std::vector<uint8_t> small = Pattern(8, 8, 4);
    JpegSliceEncoder unfinished(small, 8, 8, PixelLayout::Rgba, RowOrder::BottomUp, 100);
    EXPECT_FALSE(unfinished.Encode(4));
    EXPECT_FALSE(unfinished.Take()) << "no file before the last row";
}

}  // namespace
}  // namespace platform
