#include "platform/media/codecs.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace platform {
namespace {

constexpr uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct TurboHandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, TurboHandleCloser>;

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

bool WithinCap(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension &&
           width * height <= kMaxImagePixels;
}

// The one check of a header's size, before decoding: against the expected size when the caller
// knows it, else against the cap. Empty when the size is acceptable.
std::string SizeProblem(int64_t width, int64_t height, const std::optional<ImageSize>& expected) {
    if (expected) {
        if (width == expected->width && height == expected->height) return {};
        return "its size " + SizeText(width, height) + " is not the expected " + SizeText(expected->width, expected->height);
    }
    if (WithinCap(width, height)) return {};
    return "its size " + SizeText(width, height) + " is over the limit of " + std::to_string(kMaxImagePixels) + " pixels or " +
           std::to_string(kMaxImageDimension) + " on a side";
}

// `what` names the picture: "a JPEG picture", "the picture".
std::optional<DecodedImage> Refuse(std::string_view what, std::string_view why) {
    LogWarning("Could not decode " + std::string(what) + ": " + std::string(why) + ".");
    return std::nullopt;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The smallest of the decoder's scales (eighths up to 1) at which a width × height picture still covers
// what fitting it whole into `box` needs.
ImageSize ScaledToCover(int width, int height, ImageSize box) {
    const double fit = std::min({1.0, static_cast<double>(box.width) / width, static_cast<double>(box.height) / height});
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    ImageSize best{width, height};
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || static_cast<double>(f.num) / f.denom < fit) continue;
        const ImageSize scaled{TJSCALED(width, f), TJSCALED(height, f)};
        if (scaled.width < best.width) best = scaled;
    }
    return best;
}

// The header's size, checked; `handle` is a decompressor. Nothing (with a warning) when unusable.
// With `fitInto`, the size is the one the decoder will scale to, and the cap applies to that.
std::optional<ImageSize> JpegSize(void* handle, std::span<const uint8_t> bytes, const std::optional<ImageSize>& expected,
                                  const std::optional<ImageSize>& fitInto = std::nullopt) {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colorspace) != 0) {
        Refuse("a JPEG picture", std::string("bad header (") + tjGetErrorStr2(handle) + ")");
        return std::nullopt;
    }
    // Data that ends inside the header reads as a header without a frame.
    if (width <= 0 || height <= 0) {
        Refuse("a JPEG picture", "the header gives no size");
        return std::nullopt;
    }
    if (fitInto) {
        const ImageSize scaled = ScaledToCover(width, height, *fitInto);
        width = scaled.width;
        height = scaled.height;
    }
    if (std::string problem = SizeProblem(width, height, expected); !problem.empty()) {
        Refuse("a JPEG picture", problem);
        return std::nullopt;
    }
    return ImageSize{width, height};
}

// The first chunk must be IHDR (13 bytes of data): its size is read here, before SDL_image takes
// any memory for pixels, because the loader offers no way to set limits.
std::optional<ImageSize> PngSize(std::span<const uint8_t> bytes, const std::optional<ImageSize>& expected) {
    const char* why = nullptr;
    int64_t width = 0, height = 0;
    if (bytes.size() < 8 + 8 + 13 + 4) {
        why = "the file is too short";
    } else if (BigEndian32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        why = "the header chunk is missing";
    } else {
        width = BigEndian32(bytes.data() + 16);
        height = BigEndian32(bytes.data() + 20);
        if (width == 0 || height == 0) why = "the header gives no size";
    }
    if (why) {
        Refuse("a PNG picture", why);
        return std::nullopt;
    }
    if (std::string problem = SizeProblem(width, height, expected); !problem.empty()) {
        Refuse("a PNG picture", problem);
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, RowOrder rows, const std::optional<ImageSize>& expected,
                                       const std::optional<ImageSize>& fitInto = std::nullopt) {
    TurboHandle handle(tjInitDecompress());
    if (!handle) return Refuse("a JPEG picture", "the decoder could not start");
    const std::optional<ImageSize> size = JpegSize(handle.get(), bytes, expected, fitInto);
    if (!size) return std::nullopt;
    const int width = size->width, height = size->height;
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // A warning (premature end of data, corrupt entropy data) means some rows are made up: count it
    // as a failure. LIMITSCANS stops progressive files that ask for endless scans.
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | (rows == RowOrder::BottomUp ? TJFLAG_BOTTOMUP : 0);
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), image.rgba.data(), width, 0, height,
                      TJPF_RGBA, flags) != 0)
        return Refuse("a JPEG picture", std::string("the data is damaged (") + tjGetErrorStr2(handle.get()) + ")");
    return image;
}

// Every chunk lies within the file and the file ends with IEND. A chunk that claims more bytes than
// the file holds sent the PNG reader into a loop of empty reads that took a minute for a few
// kilobytes; checking the lengths first costs a walk over the chunk headers.
bool PngChunksFit(std::span<const uint8_t> bytes) {
    size_t at = sizeof kPngMagic;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = BigEndian32(bytes.data() + at);
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) return false;
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, RowOrder rows, const std::optional<ImageSize>& expected) {
    const std::optional<ImageSize> size = PngSize(bytes, expected);
    if (!size) return std::nullopt;
    if (!PngChunksFit(bytes)) return Refuse("a PNG picture", "the file is truncated or a chunk is longer than the file");
    // libpng's simplified reader turns any layout (palette, grey, 16-bit, interlaced) into RGBA
    // bytes written straight into the result, bottom row first when asked (a negative row stride):
    // no surface, conversion or flip in between. It keeps no state between pictures, so pictures
    // may be decoded on several threads at once.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return Refuse("a PNG picture", std::string("the data is damaged (") + png.message + ")");
    if (static_cast<int>(png.width) != size->width || static_cast<int>(png.height) != size->height) {
        png_image_free(&png);
        return Refuse("a PNG picture", "the decoded size does not match the header");
    }
    png.format = PNG_FORMAT_RGBA;
    DecodedImage image;
    image.width = size->width;
    image.height = size->height;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    image.rgba.resize(rowBytes * static_cast<size_t>(image.height));
    const png_int_32 stride = static_cast<png_int_32>(rowBytes) * (rows == RowOrder::BottomUp ? -1 : 1);
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), stride, nullptr))
        return Refuse("a PNG picture", std::string("the data is damaged (") + png.message + ")");
    // A warning (a bad CRC that libpng chose to ignore, say) leaves the picture usable.
    return image;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
    if (bytes.size() >= sizeof kPngMagic && std::memcmp(bytes.data(), kPngMagic, sizeof kPngMagic) == 0) return ImageFormat::Png;
    return ImageFormat::Unknown;
}

std::optional<std::vector<uint8_t>> EncodeJpeg(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout,
                                               RowOrder rows, int quality) {
    const size_t channels = layout == PixelLayout::Rgb ? 3 : 4;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        LogError("Could not encode a JPEG picture of " + SizeText(width, height) + " pixels.");
        return std::nullopt;
    }
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * channels) {
        LogError("Could not encode a JPEG picture: " + std::to_string(pixels.size()) + " bytes do not make " +
                 SizeText(width, height) + " pixels of " + std::to_string(channels) + " bytes.");
        return std::nullopt;
    }
    TurboHandle handle(tjInitCompress());
    if (!handle) {
        LogError("Could not encode a JPEG picture: the encoder could not start.");
        return std::nullopt;
    }
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    int flags = rows == RowOrder::BottomUp ? TJFLAG_BOTTOMUP : 0;
    // RGBX: the fourth byte is skipped, which is how alpha is dropped without a copy.
    int format = layout == PixelLayout::Rgb ? TJPF_RGB : TJPF_RGBX;
    if (tjCompress2(handle.get(), pixels.data(), width, 0, height, format, &out, &outSize, TJSAMP_444,
                    std::clamp(quality, 1, 100), flags) != 0) {
        LogError(std::string("Could not encode a JPEG picture: ") + tjGetErrorStr2(handle.get()));
        tjFree(out);
        return std::nullopt;
    }
    std::vector<uint8_t> jpeg(out, out + outSize);
    tjFree(out);
    return jpeg;
}

std::optional<std::vector<uint8_t>> EncodePng(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout,
                                              RowOrder rows) {
    const size_t channels = layout == PixelLayout::Rgb ? 3 : 4;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        LogError("Could not encode a PNG picture of " + SizeText(width, height) + " pixels.");
        return std::nullopt;
    }
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * channels) {
        LogError("Could not encode a PNG picture: " + std::to_string(pixels.size()) + " bytes do not make " +
                 SizeText(width, height) + " pixels of " + std::to_string(channels) + " bytes.");
        return std::nullopt;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = layout == PixelLayout::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    const png_int_32 stride = static_cast<png_int_32>(width * channels) * (rows == RowOrder::BottomUp ? -1 : 1);
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), stride, nullptr) || size == 0) {
        LogError(std::string("Could not encode a PNG picture: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), stride, nullptr)) {
        LogError(std::string("Could not encode a PNG picture: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::optional<ImageSize> ReadImageSize(std::span<const uint8_t> bytes) {
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Jpeg: {
            TurboHandle handle(tjInitDecompress());
            if (!handle) {
                Refuse("a JPEG picture", "the decoder could not start");
                return std::nullopt;
            }
            return JpegSize(handle.get(), bytes, std::nullopt);
        }
        case ImageFormat::Png: return PngSize(bytes, std::nullopt);
        case ImageFormat::Unknown: break;
    }
    Refuse("the picture", "it is neither JPEG nor PNG");
    return std::nullopt;
}

namespace {

std::optional<DecodedImage> Decode(std::span<const uint8_t> bytes, RowOrder rows, const std::optional<ImageSize>& expected,
                                   const std::optional<ImageSize>& fitInto = std::nullopt) {
    if (bytes.size() > kMaxEncodedImageBytes)
        return Refuse("the picture",
                      std::to_string(bytes.size()) + " bytes is over the limit of " + std::to_string(kMaxEncodedImageBytes));
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, rows, expected, fitInto);
        case ImageFormat::Png: return DecodePng(bytes, rows, expected);
        case ImageFormat::Unknown: break;
    }
    return Refuse("the picture", "it is neither JPEG nor PNG");
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, RowOrder rows) {
    return Decode(bytes, rows, std::nullopt);
}

std::optional<DecodedImage> DecodeImageOfSize(std::span<const uint8_t> bytes, ImageSize expected, RowOrder rows) {
    return Decode(bytes, rows, expected);
}

namespace {

// Reads the Orientation tag (1..8) of a JPEG's Exif block: the markers before the image data are
// walked, every length checked against the file; 1 (as stored) when there is none or it is damaged.
int ExifOrientation(std::span<const uint8_t> bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // the image data starts: no Exif came before it
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) break;
        const uint8_t* seg = bytes.data() + at + 4;
        const size_t segLength = length - 2;
        if (marker == 0xE1 && segLength >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            const uint8_t* tiff = seg + 6;
            const size_t tiffLength = segLength - 6;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
            auto u16 = [&](size_t o) { return little ? tiff[o] | (tiff[o + 1] << 8) : (tiff[o] << 8) | tiff[o + 1]; };
            auto u32 = [&](size_t o) {
                return little ? uint32_t(u16(o)) | (uint32_t(u16(o + 2)) << 16) : (uint32_t(u16(o)) << 16) | uint32_t(u16(o + 2));
            };
            const size_t ifd = u32(4);
            if (ifd + 2 > tiffLength) return 1;
            const size_t entries = u16(ifd);
            for (size_t i = 0; i < entries && ifd + 2 + (i + 1) * 12 <= tiffLength; ++i) {
                const size_t e = ifd + 2 + i * 12;
                if (u16(e) == 0x0112 && u16(e + 2) == 3) {
                    const int value = u16(e + 8);
                    return value >= 1 && value <= 8 ? value : 1;
                }
            }
            return 1;
        }
        at += 2 + length;
    }
    return 1;
}

// The picture turned upright as its Orientation tag asks (rows from the top in and out).
DecodedImage Upright(DecodedImage in, int orientation) {
    if (orientation == 1) return in;
    const int w = in.width, h = in.height;
    const bool swaps = orientation >= 5;
    DecodedImage out;
    out.width = swaps ? h : w;
    out.height = swaps ? w : h;
    out.rgba.resize(in.rgba.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x, sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = h - 1 - x; break;
                case 7: sx = w - 1 - y, sy = h - 1 - x; break;
                case 8: sx = w - 1 - y, sy = x; break;
                default: break;
            }
            std::memcpy(&out.rgba[(static_cast<size_t>(y) * out.width + x) * 4], &in.rgba[(static_cast<size_t>(sy) * w + sx) * 4],
                        4);
        }
    }
    return out;
}

}  // namespace

std::optional<DecodedImage> DecodeImageToCover(std::span<const uint8_t> bytes, ImageSize box, RowOrder rows) {
    const int orientation = DetectImageFormat(bytes) == ImageFormat::Jpeg ? ExifOrientation(bytes) : 1;
    // A picture stored on its side covers the box turned the same way.
    const ImageSize stored = orientation >= 5 ? ImageSize{box.height, box.width} : box;
    std::optional<DecodedImage> image = Decode(bytes, RowOrder::TopDown, std::nullopt, stored);
    if (!image) return image;
    DecodedImage upright = Upright(std::move(*image), orientation);
    if (rows == RowOrder::BottomUp) {
        const size_t row = static_cast<size_t>(upright.width) * 4;
        for (int top = 0, bottom = upright.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(upright.rgba.begin() + top * row, upright.rgba.begin() + (top + 1) * row,
                             upright.rgba.begin() + bottom * row);
    }
    return upright;
}

std::optional<DecodedImage> DecodeImage(std::string_view bytes, RowOrder rows) {
    return DecodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), rows);
}

std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& path, RowOrder rows) {
    std::optional<std::string> bytes = Storage::ReadFile(path, kMaxEncodedImageBytes);
    if (!bytes) {
        LogWarning("Could not read the picture " + Storage::Resolve(path).string() + ".");
        return std::nullopt;
    }
    return DecodeImage(*bytes, rows);
}

}  // namespace platform
