// libFuzzer target for the stored settings: any bytes as settings.json give empty or partial settings
// with a logged line, never a crash; the values read back are the kinds the store keeps.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom-fuzz-settings-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    folder = tmpl;
    platform::Storage::SetDataFolder(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(folder / "settings.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::StoredSettings::Reload();
    (void)platform::StoredSettings::GetInt("Sound", 1);
    (void)platform::StoredSettings::GetString("userId");
    (void)platform::StoredSettings::HasKey("tutorial");
    return 0;
}
