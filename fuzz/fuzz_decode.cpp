// libFuzzer target for the picture decoder: any bytes must give an image within the size cap or
// nothing, never a crash, a hang or an over-read. Build with -fsanitize=fuzzer,address against the
// platform library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/media/codecs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs a warning; printing them would drown the fuzzer's own output.
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = platform::DecodeImage(std::span<const uint8_t>(data, size));
    if (image) {
        bool sane = image->width > 0 && image->height > 0 && image->width <= platform::kMaxImageDimension &&
                    image->height <= platform::kMaxImageDimension &&
                    image->rgba.size() == static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4;
        if (!sane) std::abort();
    }
    return 0;
}
