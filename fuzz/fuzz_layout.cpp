// libFuzzer target for the layout builder with every component type of the app registered: any text
// gives a tree of objects with its problems reported, never a crash or a runaway recursion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "bucket/RegisterBucket.h"
#include "bucket/RegisterPalettes.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/devwidgets/registerdevwidgets.h"
#include "platform/ui/register.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    platform::RegisterPlatformComponents();
    platform::RegisterBrushCanvasComponents();
    platform::RegisterDevWidgets();
    RegisterServicesComponents();
    RegisterShellComponents();
    RegisterPaletteComponents();
    RegisterBucketComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::JsonParseResult parsed = platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    platform::LoadContext ctx("fuzz.json");
    const platform::Json& root = *parsed.value;
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        for (const platform::Json& object : root["objects"]) (void)platform::BuildObject(object, ctx);
    } else {
        (void)platform::BuildObject(root, ctx);
    }
    return 0;
}
