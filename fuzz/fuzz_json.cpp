// libFuzzer target for the JSON reader and the colour parser: outside text (downloads, data files)
// must give a value or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = platform::ParseJson(text);
    if (parsed) (void)platform::WriteJson(*parsed.value);
    (void)platform::ParseHtmlColor(text);
    return 0;
}
