// libFuzzer target for the script parser: any text gives commands or a "file:line: message", never a
// crash, and a parsed command always names the line it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/app/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ParsedScript parsed = platform::ParseScript(text, "fuzz.script");
    if (parsed.Ok()) {
        for (const platform::ScriptCommand& c : parsed.commands)
            if (c.line < 1) std::abort();
    }
    return 0;
}
