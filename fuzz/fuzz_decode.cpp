// libFuzzer target for the picture decoder: any bytes must give an image within the size cap or
// nothing, never a crash, a hang or an over-read. Build with -fsanitize=fuzzer,address against the
// platform library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/media/codecs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs a warning; printing them would drown the fuzzer's own output.
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

static void CheckSane(const std::optional<platform::DecodedImage>& image) {
    if (!image) return;
    bool sane = image->width > 0 && image->height > 0 && image->width <= platform::kMaxImageDimension &&
                image->height <= platform::kMaxImageDimension &&
                image->rgba.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
    if (!sane) std::abort();
}

// Both ways in: whole, and scaled and turned upright as a photo for a page (the Exif walk).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CheckSane(platform::DecodeImage(bytes));
    CheckSane(platform::DecodeImageToCover(bytes, {1024, 724}, platform::RowOrder::TopDown));
    return 0;
}
