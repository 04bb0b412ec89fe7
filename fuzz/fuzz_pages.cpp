// libFuzzer target for page records (pages.json): a record gives a page whose identifier is a plain
// file name, or an error, never a crash; every member of a list is tried.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/brushcanvas/brushcanvas.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::JsonParseResult parsed = platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    auto tryRecord = [](const platform::Json& record) {
        std::string error;
        std::optional<platform::PageConfiguration> page = platform::PageConfiguration::FromJson(record, error);
        if (page && !platform::Storage::IsSafeFileName(page->uniqueId)) std::abort();
        if (!page && error.empty()) std::abort();
    };
    const platform::Json& root = *parsed.value;
    if (root.is_array() || root.is_object()) {
        for (const platform::Json& member : root) tryRecord(member);
        if (root.is_object() && root.contains("pages") && root["pages"].is_array())
            for (const platform::Json& member : root["pages"]) tryRecord(member);
    }
    tryRecord(root);
    return 0;
}
