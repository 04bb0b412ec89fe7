/*
 * Exercises JPEG and PNG encoding and decoding with small pictures made in memory, most of them by
 * painting a known pattern. PNG input for the decoder mostly comes from a small writer here that
 * does not use the encoder under test, so a header, a length or a checksum can be made wrong on
 * purpose while the rest stays valid. JPEG input comes from EncodeJpeg itself and is then cut,
 * patched or given an extra segment, so a broken encoder also fails many decoding tests. Refusals
 * are checked twice: no picture comes back, and a LogCapture opened beforehand must show the
 * expected message or count. The tests share no state.
 */
#include "platform/media/codecs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>

#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// --- A minimal PNG writer (stored deflate blocks), so that tests can build exact, valid files and
// then damage them in known ways.

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    // The register is inverted on entry and again on return, so passing an earlier result as `crc`
    // continues that checksum over more bytes. The default of 0 starts a new one.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the reflected
        // polynomial is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, the order PNG uses for its numbers and zlib for its closing
// checksum: 60000 becomes 00 00 EA 60.
void Put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. That is why `start` is taken after the length is written. An empty chunk such as IEND
// still takes 12 bytes.
void PutChunk(Bytes& out, const char type[4], const Bytes& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// Wraps the bytes in a valid zlib stream without compressing them, so offsets in a test file can
// be worked out by hand: 2 header bytes, 5 bytes before each block, the data, then 4 checksum
// bytes.
Bytes Zlib(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once because even empty input needs one block marked as final.
    do {
        // A stored block keeps its length in 16 bits, so 65535 bytes is the most one can hold;
        // longer input continues in further blocks.
        size_t n = std::min<size_t>(raw.size() - pos, 65535);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement, which an inflater compares
        // with it. For 1040 bytes (0x0410) the four bytes are 10 04 EF FB.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes: `a` is a running sum starting at 1, `b` the sum of all
    // values of `a`, both modulo 65521. A wrong value here would make the stream fail its own
    // check.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// `pixels` rows from the top, RGBA. `headerWidth`/`headerHeight` let a test lie in the header.
Bytes MakePng(int width, int height, const Bytes& rgba, uint32_t headerWidth = 0, uint32_t headerHeight = 0) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    // Zero means "tell the truth". A false size changes only the header; the rows below still
    // follow `width` and `height`, and the chunk checksum is computed over the false value, so the
    // file stays well formed.
    Put32(ihdr, headerWidth ? headerWidth : static_cast<uint32_t>(width));
    Put32(ihdr, headerHeight ? headerHeight : static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    PutChunk(png, "IHDR", ihdr);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each row of the raw data is one filter byte plus width * 4 pixel bytes, so a 16 x 16
        // picture gives 16 * 65 = 1040 bytes.
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    PutChunk(png, "IDAT", Zlib(raw));
    PutChunk(png, "IEND", {});
    return png;
}

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture with hard colour edges: a one-pixel red column and a one-pixel green row on white, a
// blue block in the top-left corner. Rows from the top.
Bytes EdgePicture(int width, int height) {
    // Both sides must be at least 8, or the blue block would be written outside the buffer.
    Bytes px(static_cast<size_t>(width * height * 4), 255);
    auto set = [&](int x, int y, Rgba c) {
        uint8_t* p = &px[static_cast<size_t>((y * width + x) * 4)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    // The +1 puts the line on an odd column for the sizes used here with even halves: at width 48
    // it is column 25, which would share its chroma sample with white column 24 if chroma were
    // halved.
    for (int y = 0; y < height; ++y) set(width / 2 + 1, y, {255, 0, 0, 255});
    for (int x = 0; x < width; ++x) set(x, height / 2 + 1, {0, 160, 0, 255});
    // Painted last, so the block covers the lines wherever they cross it; in a picture 8 rows high
    // the green row 5 is hidden for x below 8.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) set(x, y, {0, 0, 255, 255});
    return px;
}

// Row y moves to height - 1 - y, so applying it twice gives the input back. `channels` must match
// the buffer, or the rows are cut at the wrong places.
Bytes FlipRows(const Bytes& px, int width, int height, int channels) {
    Bytes out(px.size());
    size_t row = static_cast<size_t>(width * channels);
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[row * static_cast<size_t>(height - 1 - y)], &px[row * static_cast<size_t>(y)], row);
    return out;
}

Bytes DropAlpha(const Bytes& rgba) {
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// Largest difference in any colour channel of two RGBA buffers; alpha is skipped. `actual` must be
// at least as long as `expected`, so callers compare the sizes first. `worstIndex` receives a
// pixel index, not a byte index, and is left alone when nothing differs.
int MaxColourError(const Bytes& expected, const Bytes& actual, int* worstIndex = nullptr) {
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i % 4 == 3) continue;
        int e = std::abs(int(expected[i]) - int(actual[i]));
        if (e > worst) {
            worst = e;
            if (worstIndex) *worstIndex = static_cast<int>(i / 4);
        }
    }
    return worst;
}

// Takes the encoder's result without a check, so the size must be one EncodeJpeg accepts and
// EdgePicture can paint (8 or more on each side).
Bytes ValidJpeg(int width = 48, int height = 32) {
    return *EncodeJpeg(EdgePicture(width, height), width, height, PixelLayout::Rgba, RowOrder::TopDown, 90);
}

TEST(Codecs, JpegRoundTripKeepsSharpColourEdges) {
    const int w = 48, h = 32;
    const Bytes topDown = EdgePicture(w, h);
    // The engine hands over rows from the bottom; the file must still come out the right way up.
    auto fromBottomUp = EncodeJpeg(FlipRows(topDown, w, h, 4), w, h, PixelLayout::Rgba, RowOrder::BottomUp, 95);
    auto fromRgb = EncodeJpeg(DropAlpha(topDown), w, h, PixelLayout::Rgb, RowOrder::TopDown, 95);
    ASSERT_TRUE(fromBottomUp && fromRgb);
    EXPECT_EQ(*fromBottomUp, *fromRgb) << "same picture, same file, whatever the input layout";

    // The header is read with TurboJPEG directly because DecodedImage does not report how the
    // chroma was stored.
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, fromRgb->data(), fromRgb->size(), &width, &height, &subsampling, &colorspace), 0);
    tjDestroy(handle);
    EXPECT_EQ(subsampling, TJSAMP_444);

    auto decoded = DecodeImage(*fromRgb, RowOrder::TopDown);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, w);
    EXPECT_EQ(decoded->height, h);
    ASSERT_EQ(decoded->rgba.size(), topDown.size());
    // With 4:2:0 chroma the one-pixel red column smears into its neighbours (173 levels off at quality
    // 95 on this picture); 4:4:4 stays at 15.
    int worst = -1;
    // The pixel index turns back into a position by the width: 505 gives x = 505 % 48 = 25 and y =
    // 505 / 48 = 10, a pixel on the red column.
    int error = MaxColourError(topDown, decoded->rgba, &worst);
    EXPECT_LE(error, 24) << "worst pixel x=" << worst % w << " y=" << worst / w;
    // JPEG stores no alpha, so the decoder has to fill in 255. ASSERT stops at the first bad pixel
    // instead of reporting up to 1536 of them.
    for (size_t i = 3; i < decoded->rgba.size(); i += 4) ASSERT_EQ(decoded->rgba[i], 255);

    auto bottomUp = DecodeImage(*fromRgb, RowOrder::BottomUp);
    ASSERT_TRUE(bottomUp);
    // Compared with the other decode, not with the source picture: JPEG is lossy, but both decodes
    // start from the same file and must differ in row order alone.
    EXPECT_EQ(bottomUp->rgba, FlipRows(decoded->rgba, w, h, 4));
}

TEST(Codecs, JpegEncodingDropsAlphaAndChecksTheBufferSize) {
    Bytes clear(4 * 4 * 4, 0);
    // With alpha 0, an encoder that multiplied colour by alpha would store black; the red of about
    // 200 expected below shows that alpha is simply left out.
    for (size_t i = 0; i < clear.size(); i += 4) clear[i] = 200;  // red, fully transparent
    auto jpeg = EncodeJpeg(clear, 4, 4, PixelLayout::Rgba, RowOrder::BottomUp, 90);
    ASSERT_TRUE(jpeg);
    auto back = DecodeImage(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->rgba[0], 200, 4);
    EXPECT_EQ(back->rgba[3], 255);

    LogCapture log;
    EXPECT_FALSE(EncodeJpeg(clear, 4, 4, PixelLayout::Rgb, RowOrder::BottomUp, 90)) << "64 bytes are not 4x4 RGB";
    // An empty buffer matches 0 * 0 * 3 bytes exactly, so the size comparison alone would let it
    // through; zero sides have to be refused as such.
    EXPECT_FALSE(EncodeJpeg({}, 0, 0, PixelLayout::Rgb, RowOrder::BottomUp, 90));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Codecs, LowerQualityGivesASmallerFile) {
    Bytes noise(64 * 64 * 3);
    uint32_t seed = 1;
    // A fixed seed gives the same noise on every run. The top byte is used because the low bits of
    // such a generator repeat after short periods. Noise is full of fine detail, which low quality
    // throws away, so the sizes differ clearly.
    for (uint8_t& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    auto high = EncodeJpeg(noise, 64, 64, PixelLayout::Rgb, RowOrder::TopDown, 95);
    auto low = EncodeJpeg(noise, 64, 64, PixelLayout::Rgb, RowOrder::TopDown, 20);
    ASSERT_TRUE(high && low);
    EXPECT_LT(low->size(), high->size());
}

TEST(Codecs, PngDecodesToRgbaInTheRowOrderAskedFor) {
    const int w = 5, h = 3;
    Bytes px;
    // Each pixel is different, so a swapped row, column or channel shows. Pixel 0 is (0, 255, 0)
    // with alpha 0, whose green would be lost if colours were multiplied by alpha.
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {uint8_t(i * 10), uint8_t(255 - i), uint8_t(i), uint8_t(i * 17)});
    Bytes png = MakePng(w, h, px);

    auto topDown = DecodeImage(png, RowOrder::TopDown);
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->width, w);
    EXPECT_EQ(topDown->height, h);
    EXPECT_EQ(topDown->rgba, px);
    // Leaves the row order out on purpose, so this also pins BottomUp as the default.
    auto bottomUp = DecodeImage(png);
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->rgba, FlipRows(px, w, h, 4));
}

TEST(Codecs, PngEncodingIsLosslessInEitherRowOrderAndChecksTheBufferSize) {
    const int w = 7, h = 4;
    Bytes rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 9), uint8_t(255 - i), uint8_t(i & 1 ? 255 : 0), uint8_t(i * 5)});
    for (const RowOrder rows : {RowOrder::TopDown, RowOrder::BottomUp}) {
        const auto png = EncodePng(rgba, w, h, PixelLayout::Rgba, rows);
        ASSERT_TRUE(png);
        // Encoding and decoding with the same row order cancel out, so the bytes must match the
        // input in both rounds without a flip.
        const auto back = DecodeImage(*png, rows);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->rgba, rgba);
    }
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3) rgb.push_back(rgba[i]);
    const auto opaque = EncodePng(rgb, w, h, PixelLayout::Rgb, RowOrder::TopDown);
    ASSERT_TRUE(opaque);
    const auto back = DecodeImage(*opaque, RowOrder::TopDown);
    ASSERT_TRUE(back);
    // Pixel 5 is checked across the two layouts: its blue is byte 22 in RGBA and byte 17 in RGB.
    // Alpha, absent from the file, must come back as 255.
    EXPECT_EQ(back->rgba[4 * 5 + 2], rgb[3 * 5 + 2]);
    EXPECT_EQ(back->rgba[4 * 5 + 3], 255);

    LogCapture log;
    // The buffer holds 7 * 4 * 4 = 112 bytes, while a width of 8 needs 128.
    EXPECT_FALSE(EncodePng(rgba, w + 1, h, PixelLayout::Rgba, RowOrder::TopDown));
    EXPECT_FALSE(EncodePng(rgba, 0, h, PixelLayout::Rgba, RowOrder::TopDown));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(Codecs, APhotoToBeShrunkDecodesAtTheSmallestScaleThatStillCoversTheFit) {
    struct Case {
        int width, height;
        ImageSize box;
        ImageSize decoded;
    };
    // The fitted size uses the tighter side of the box. For 2400 x 1800 in 300 x 200 that is 200 /
    // 1800, giving 267 x 200, and one eighth is 300 x 225. For 3600 x 2400 in 1024 x 724 it is
    // 1024 / 3600, giving 1024 x 683; two eighths give 900 x 600, so three eighths are used.
    const std::vector<Case> cases = {
        {2400, 1800, {300, 200}, {300, 225}},    // an eighth still covers 267 × 200
        {3600, 2400, {1024, 724}, {1350, 900}},  // over the cap whole; a quarter (900 wide) would be short of 1024
        {400, 300, {1024, 724}, {400, 300}},     // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes jpeg = ValidJpeg(c.width, c.height);
        const auto image = DecodeImageToCover(jpeg, c.box, RowOrder::TopDown);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.decoded.width);
        EXPECT_EQ(image->height, c.decoded.height);
        EXPECT_EQ(image->rgba.size(), static_cast<size_t>(c.decoded.width) * c.decoded.height * 4);
    }
    LogCapture log;
    // 3600 * 2400 is 8640000 pixels, just above the cap of 8388608, although both sides are well
    // under 8192.
    EXPECT_FALSE(DecodeImage(ValidJpeg(3600, 2400)));  // the same photo whole is over the cap
}

// A JPEG of four coloured quarters (red, green / blue, white) with an Exif block whose
// Orientation tag is `orientation`, little-endian, right after the start marker.
Bytes QuartersWithOrientation(int orientation) {
    const int w = 48, h = 32;
    Bytes px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The quarters meet at x = 24 and y = 16, both multiples of 8, so each 8 x 8 JPEG
            // block holds a single colour and nothing bleeds over the borders.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const uint32_t rgb = bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
            px.insert(px.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255});
        }
    Bytes jpeg = *EncodeJpeg(px, w, h, PixelLayout::Rgba, RowOrder::TopDown, 95);
    const Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<uint8_t>(orientation),
                        0,   0,   0,  0, 0, 0, 0};
    // A segment's length counts its own two bytes but not the marker: 2 + 6 for the Exif name + 26
    // for the block is 34, which fits in the low byte, so the high byte can stay 0.
    Bytes app1 = {0xFF, 0xE1, 0, static_cast<uint8_t>(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // Offset 2 is just behind the two-byte start marker, ahead of the segments the encoder wrote.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

TEST(Codecs, APhotoToBeShrunkIsTurnedUprightByItsExifOrientation) {
    struct Case {
        int orientation;
        int width, height;
        uint32_t topLeft, topRight;  // 0xRRGGBB
    };
    // With the box larger than the picture nothing is scaled, so the sizes change only by the
    // turn. For 6, the stored bottom-left quarter (blue) moves to the top left and the stored
    // top-left (red) to the top right.
    const std::vector<Case> cases = {
        {1, 48, 32, 0xFF0000, 0x00FF00}, {3, 48, 32, 0xFFFFFF, 0x0000FF},
        {6, 32, 48, 0x0000FF, 0xFF0000},  // taken with the phone turned right: a quarter turn clockwise
        {8, 32, 48, 0x00FF00, 0xFFFFFF}, {9, 48, 32, 0xFF0000, 0x00FF00},  // no such orientation: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const auto image = DecodeImageToCover(QuartersWithOrientation(c.orientation), {1024, 724}, RowOrder::TopDown);
        ASSERT_TRUE(image);
        // The size must be right before `near` runs, since it finds its pixels through the image's
        // width.
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        auto near = [&](int x, int y, uint32_t rgb) {
            const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
            // Channel k sits at shift 16, 8, 0 of the colour. Any two of the quarter colours
            // differ by 255 in at least one channel, so a tolerance of 40 absorbs JPEG error
            // without confusing them.
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[k] - static_cast<int>((rgb >> (16 - 8 * k)) & 0xFF)) > 40) return false;
            return true;
        };
        EXPECT_TRUE(near(2, 2, c.topLeft));
        EXPECT_TRUE(near(image->width - 3, 2, c.topRight));
    }
}

TEST(Codecs, DamagedFilesFailCleanly) {
    const Bytes jpeg = ValidJpeg();
    const int pw = 16, ph = 16;
    const Bytes png = MakePng(pw, ph, EdgePicture(pw, ph));
    // Both files decode while whole, so each failure below comes from the damage.
    ASSERT_TRUE(DecodeImage(jpeg));
    ASSERT_TRUE(DecodeImage(png));

    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    auto flip = [](Bytes b, size_t at) {
        // XOR with a non-zero value changes the byte whatever it held, so the damage is real for
        // any encoder output.
        b[at] ^= 0x5A;
        return b;
    };
    // A PNG whose IDAT holds half the rows but whose chunks are all well formed.
    Bytes shortData = [&] {
        Bytes half = EdgePicture(pw, ph / 2);
        // Eight rows of data under a header that says sixteen: the checksums all hold, so only the
        // missing rows can give the file away.
        Bytes p = MakePng(pw, ph / 2, half, pw, ph);
        return p;
    }();
    size_t idat = 8 + 25;  // the IDAT chunk follows the signature and IHDR

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The PNG offsets follow from `idat` = 33: its data begins at 41, so byte 73 lies among the
    // pixel rows, and byte 24 is the bit depth inside IHDR. The 12 subtracted in the half-way cut
    // leaves out the IEND chunk.
    const Case cases[] = {
        {"JPEG cut after its magic", cut(jpeg, 4)},
        {"JPEG cut inside its header", cut(jpeg, 120)},
        {"JPEG cut half-way through its data", cut(jpeg, jpeg.size() / 2)},
        {"JPEG missing only its end marker", cut(jpeg, jpeg.size() - 2)},
        {"JPEG with damaged entropy data", flip(flip(jpeg, jpeg.size() - 40), jpeg.size() - 60)},
        {"PNG cut after IHDR", cut(png, idat)},
        {"PNG cut half-way through IDAT", cut(png, idat + 8 + (png.size() - idat - 8 - 12) / 2)},
        {"PNG with a damaged IDAT byte (checksum fails)", flip(png, idat + 40)},
        {"PNG with a damaged IHDR byte (checksum fails)", flip(png, 24)},
        {"PNG whose data is shorter than its header says", shortData},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count separate: one refusal must log one warning,
        // not several.
        LogCapture log;
        auto got = DecodeImage(c.bytes);
        EXPECT_FALSE(got) << c.name << ": decoded to " << got->width << " x " << got->height;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.name;
        EXPECT_TRUE(log.Contains("Could not decode")) << c.name;
    }
}

TEST(Codecs, PicturesClaimingMoreThanTheCapAreRefusedBeforeDecoding) {
    // A JPEG whose frame header claims 60000 x 60000: the size fields of the SOF0 marker are patched.
    Bytes jpeg = ValidJpeg();
    bool patched = false;
    // Looks for the first FF C0 after the start marker. Two length bytes and one precision byte
    // follow it, so height is at +5 and width at +7; the loop bound keeps +8 inside the file.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 60000 >> 8, jpeg[i + 6] = 60000 & 0xFF;  // height
            jpeg[i + 7] = 60000 >> 8, jpeg[i + 8] = 60000 & 0xFF;  // width
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    const Bytes tiny(4 * 4 * 4, 128);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* size;
    };
    const Case cases[] = {
        {"JPEG 60000 x 60000", jpeg, "60000 x 60000"},
        {"PNG 60000 x 60000", MakePng(4, 4, tiny, 60000, 60000), "60000 x 60000"},
        {"PNG 8193 x 4", MakePng(4, 4, tiny, 8193, 4), "8193 x 4"},
        {"PNG 4294967295 x 1", MakePng(4, 4, tiny, 0xFFFFFFFFu, 1), "4294967295 x 1"},
        // Within 8192 on each side, but sixteen million pixels: a few hundred bytes asking for 256 MiB.
        {"PNG 4096 x 4096", MakePng(4, 4, tiny, 4096, 4096), "4096 x 4096"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(DecodeImage(c.bytes)) << c.name;
        // 8193 x 4 is only 32772 pixels but has a side over 8192, and is reported with the same
        // words. 4294967295 has to be printed as unsigned; held in an int it would show as -1.
        EXPECT_TRUE(log.Contains(std::string("its size ") + c.size + " is over the limit of 8388608 pixels")) << c.name;
        EXPECT_FALSE(ReadImageSize(c.bytes)) << c.name << ": the header alone is refused the same way";
    }
}

TEST(Codecs, APictureOfAnotherSizeThanExpectedIsRefusedBeforeDecoding) {
    const Bytes tiny(4 * 4 * 4, 128);
    // The header claims a picture far larger than its data; only the header is looked at.
    const Bytes png = MakePng(4, 4, tiny, 8192, 8192);
    const Bytes jpeg = ValidJpeg();
    const std::optional<DecodedImage> real = DecodeImage(jpeg);
    ASSERT_TRUE(real);
    LogCapture log;
    EXPECT_FALSE(DecodeImageOfSize(png, {440, 330}));
    // 8192 x 8192 is over the pixel cap too, yet the message must name the mismatch: with a known
    // size, that is the reason reported.
    EXPECT_TRUE(log.Contains("its size 8192 x 8192 is not the expected 440 x 330"));
    // One pixel too wide is enough to refuse; there is no tolerance.
    EXPECT_FALSE(DecodeImageOfSize(jpeg, {real->width + 1, real->height}));
    const std::optional<DecodedImage> same = DecodeImageOfSize(jpeg, {real->width, real->height});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->rgba, real->rgba);
}

// A chunk claiming more bytes than the file holds (found by fuzzing: a 5 KB file kept the loader
// busy for forty seconds) and a file cut short are refused before the loader sees them.
TEST(Codecs, APngWhoseChunksDoNotFitTheFileIsRefusedUnread) {
    const Bytes good = MakePng(4, 4, Bytes(4 * 4 * 4, 90));
    ASSERT_TRUE(DecodeImage(good));
    Bytes overlong = good;
    const size_t idat = 8 + 12 + 13;  // the chunk after IHDR
    // Confirms the offset before the patch, so that the four bytes overwritten next are really the
    // length of IDAT.
    ASSERT_EQ(std::string(overlong.begin() + idat + 4, overlong.begin() + idat + 8), "IDAT");
    // The length becomes 0x00B71387, almost 12 million bytes, in a file of 136.
    overlong[idat] = 0x00, overlong[idat + 1] = 0xB7, overlong[idat + 2] = 0x13, overlong[idat + 3] = 0x87;
    // The cut falls exactly between two chunks and the pixel data is complete, so what remains is
    // well formed; the absent end chunk alone must cause the refusal.
    const Bytes cut(good.begin(), good.end() - 12);  // without IEND
    for (const Bytes& bytes : {overlong, cut}) {
        LogCapture log;
        EXPECT_FALSE(DecodeImage(bytes));
        EXPECT_TRUE(log.Contains("the file is truncated or a chunk is longer than the file"));
    }
}

TEST(Codecs, TheSizeComesFromTheHeaderWithoutDecoding) {
    LogCapture log;
    Bytes png = MakePng(6, 3, Bytes(6 * 3 * 4, 200));
    // Signature 8, IHDR length and type 8, its data 13, its checksum 4, then 10 bytes of the next
    // chunk: 43 bytes in all. Reading the size must therefore not demand whole chunks, as decoding
    // does.
    png.resize(8 + 8 + 13 + 4 + 10);  // the pixel data cut off: the header still tells the size
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;  // 0: no size
    } cases[] = {{"PNG", png, 6, 3}, {"JPEG", ValidJpeg(48, 32), 48, 32}, {"junk", Bytes(64, 7), 0, 0}, {"empty", {}, 0, 0}};
    for (const Case& c : cases) {
        const std::optional<ImageSize> size = ReadImageSize(c.bytes);
        // A width of 0 in the table stands for "no size expected". ASSERT ends the test on a
        // mismatch.
        ASSERT_EQ(c.width > 0, size.has_value()) << c.name;
        if (size) {
            EXPECT_EQ(std::make_pair(c.width, c.height), std::make_pair(size->width, size->height)) << c.name;
        }
    }
    EXPECT_FALSE(DecodeImage(png)) << "the cut-off file does not decode";
}

TEST(Codecs, TheFormatIsChosenByMagicBytesOnly) {
    const Bytes jpeg = ValidJpeg();
    const Bytes png = MakePng(2, 2, Bytes(16, 7));
    EXPECT_EQ(DetectImageFormat(jpeg), ImageFormat::Jpeg);
    EXPECT_EQ(DetectImageFormat(png), ImageFormat::Png);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"BMP", {'B', 'M', 0, 0, 0, 0, 0, 0}},
        {"two JPEG bytes", {0xFF, 0xD8}},
        {"PNG magic missing its last byte", Bytes(png.begin(), png.begin() + 7)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"JPEG behind a leading byte",
         [&] {
             // One byte in front of a complete JPEG: the magic counts only at offset 0 and is not
             // searched for further in.
             Bytes b = {0};
             b.insert(b.end(), jpeg.begin(), jpeg.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectImageFormat(c.bytes), ImageFormat::Unknown) << c.name;
        LogCapture log;
        EXPECT_FALSE(DecodeImage(c.bytes)) << c.name;
        EXPECT_TRUE(log.Contains("neither JPEG nor PNG")) << c.name;
    }
}

TEST(Codecs, DecodesAFileFromDisk) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom-codecs-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so it needs a writable buffer, and `tmpl`
    // holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::filesystem::path folder = tmpl;
    Bytes jpeg = ValidJpeg(20, 10);
    ASSERT_TRUE(Storage::WriteFileAtomic(folder / "Art.jpg", jpeg));
    auto image = DecodeImageFile(folder / "Art.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 20);
    EXPECT_EQ(image->height, 10);
    LogCapture log;
    EXPECT_FALSE(DecodeImageFile(folder / "missing.jpg"));
    // A file that cannot be read gives one warning and no image, like a damaged one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
