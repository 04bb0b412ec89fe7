#include "platform/media/pngslices.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(PngSliceEncoder, AnyReaderGivesBackThePixelsWhateverTheBands) {
    const struct {
        int width, height;
        RowOrder rows;
        int band;
    } cases[] = {{37, 23, RowOrder::BottomUp, 1}, {64, 48, RowOrder::TopDown, 7}, {5, 300, RowOrder::BottomUp, 1000}};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7919 + i / 97 * 31) % 251);
        PngSliceEncoder encoder(pixels, c.width, c.height, c.rows);
        int calls = 0;
        while (!encoder.Encode(c.band)) ++calls;
        EXPECT_EQ(calls, (c.height + c.band - 1) / c.band - 1) << "a band is at most the rows asked for";
        const auto file = encoder.Take();
        ASSERT_TRUE(file) << c.width << "x" << c.height;
        const auto decoded = DecodeImageOfSize(*file, {c.width, c.height});
        ASSERT_TRUE(decoded) << c.width << "x" << c.height;
        const auto whole = EncodePng(pixels, c.width, c.height, PixelLayout::Rgba, c.rows);
        ASSERT_TRUE(whole);
        EXPECT_EQ(decoded->rgba, DecodeImageOfSize(*whole, {c.width, c.height})->rgba) << "read back as the whole encode's";
    }
}

TEST(PngSliceEncoder, AWrongSizeIsDoneAtOnceWithNoFile) {
    const std::vector<uint8_t> pixels(100);
    for (auto [w, h] : {std::pair{5, 6}, std::pair{0, 25}, std::pair{kMaxImageDimension + 1, 1}}) {
        PngSliceEncoder encoder(pixels, w, h, RowOrder::BottomUp);
        EXPECT_TRUE(encoder.Encode(1)) << w << "x" << h;
        EXPECT_FALSE(encoder.Take()) << w << "x" << h;
    }
}

}  // namespace
}  // namespace platform
