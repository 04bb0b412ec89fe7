// libFuzzer target for the palette reader: any text gives a list of colours or nothing, never a
// crash; every colour read is within 0..1 on each channel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bucket/PaletteLoader.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto colors = huebloom::PaletteLoader::ReadColorCodes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!colors) return 0;
    for (const platform::Color& c : *colors) {
        for (float v : {c.r, c.g, c.b, c.a})
            if (!(v >= 0.0f && v <= 1.0f)) std::abort();
    }
    return 0;
}
