// Picture files in and out: JPEG encoding of the engine's pixel buffers (4:4:4, so thin coloured
// outlines keep their colour), lossless PNG encoding, and decoding of JPEG and PNG files into RGBA.
// Decoding trusts nothing: the format is chosen by magic bytes alone, the header's size is checked
// against a cap before any pixel memory is taken, and a truncated or damaged file gives no image
// (never a partial one). Built on TurboJPEG and libpng; it reads no colour profile, and turns and
// scales only a photo decoded to be shrunk (its Exif orientation; the decoder's own steps).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Larger pictures are refused before decoding: 8192 × 8192 RGBA is already 256 MiB.
inline constexpr int kMaxImageDimension = 8192;
// A decode that does not know the size it expects takes at most this many pixels (32 MiB of RGBA):
// eight times the largest packed picture, while a small crafted file can no longer ask for gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t{8} << 20;
// Encoded files larger than this are refused unread.
inline constexpr uint64_t kMaxEncodedImageBytes = 64u << 20;

enum class PixelLayout { Rgb, Rgba };
// The engine keeps pixel rows from the bottom of the picture up (texture coordinates start at the
// bottom); files store them from the top.
enum class RowOrder { BottomUp, TopDown };

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows in the order asked for
};

enum class ImageFormat { Unknown, Jpeg, Png };

// What the first bytes say the file is; nothing else is looked at.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes);

// JPEG at quality 1..100 (clamped), chroma not subsampled. `pixels` holds width * height * 3 or 4
// bytes; alpha is dropped. Nothing, with an error logged, for a wrong size or an encoder failure.
std::optional<std::vector<uint8_t>> EncodeJpeg(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout,
                                               RowOrder rows, int quality);

// PNG, 8 bits per channel, RGB or RGBA as `layout` says; lossless, for pictures whose exact bytes
// matter (a page's outline mask). Nothing, with an error logged, for a wrong size or an encoder failure.
std::optional<std::vector<uint8_t>> EncodePng(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout,
                                              RowOrder rows);

struct ImageSize {
    int width = 0;
    int height = 0;
};

// A JPEG or PNG file's size from its header alone (nothing is decoded), checked against the cap.
// Nothing, with a warning logged, when the header is missing, damaged or over the cap. A file whose
// header reads well may still fail to decode.
std::optional<ImageSize> ReadImageSize(std::span<const uint8_t> bytes);

// A JPEG or PNG file's pixels. Nothing, with a warning logged, for an unknown format, a size over the
// cap, or a truncated or damaged file (a libjpeg warning counts as damage).
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, RowOrder rows = RowOrder::BottomUp);
std::optional<DecodedImage> DecodeImage(std::string_view bytes, RowOrder rows = RowOrder::BottomUp);
// For files whose size is known (a save, an icon): a header that gives any other size is refused
// before any pixel memory is taken.
std::optional<DecodedImage> DecodeImageOfSize(std::span<const uint8_t> bytes, ImageSize expected,
                                              RowOrder rows = RowOrder::BottomUp);
// For a picture that is about to be shrunk to fit `box` (a photo made into a page): a JPEG is
// decoded at the smallest of the decoder's scales (eighths up to 1) that still covers the fitted
// size, so a 12-megapixel photo decodes at a quarter of each side (a sixteenth of the memory), and
// the pixel cap applies to the scaled size. A PNG decodes whole, under the cap. A JPEG's Exif
// orientation is applied: the result is upright, its sides swapped for a photo taken on its side.
std::optional<DecodedImage> DecodeImageToCover(std::span<const uint8_t> bytes, ImageSize box, RowOrder rows = RowOrder::BottomUp);
// Reads (capped at kMaxEncodedImageBytes) and decodes a file; relative paths are under the data folder.
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& path, RowOrder rows = RowOrder::BottomUp);

}  // namespace platform
