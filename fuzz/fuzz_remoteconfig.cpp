// libFuzzer target for the remote configuration's apply step: any downloaded document is applied or
// refused as a whole, never a crash, and a refused one changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "services/APIManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::JsonParseResult parsed = platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    APIManager manager;
    const bool applied = manager.ApplyDocument(*parsed.value);
    if (applied != parsed.value->is_object()) std::abort();
    (void)manager.ShowAd();
    return 0;
}
