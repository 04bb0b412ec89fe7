// libFuzzer target for the checks of a picture the user hands in (ReadPicture): any bytes must give
// a picture of exactly the page's size or a reason, never a crash, a hang or an over-read (the
// moving-PNG walk over chunk headers, the PNG header's size). Build with -fsanitize=fuzzer,address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "phototrace/phototrace.h"
#include "platform/core/log.h"
#include "shell/PictureImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const huebloom::PictureResult picture = huebloom::ReadPicture(std::span<const uint8_t>(data, size));
    if (picture.ok != picture.error.empty()) std::abort();
    if (picture && (picture.width != phototrace::kPageWidth || picture.height != phototrace::kPageHeight ||
                    picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4))
        std::abort();
    return 0;
}
