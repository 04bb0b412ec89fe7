// Packed resources by path: layouts, templates, JSON data, sprites and sounds under resources/.
// Paths are relative ("Json/ColorsCode", "PopUps/HelpPopUp"); a path that tries to leave the resources
// folder is refused. It reads bytes and JSON; decoding pictures and sounds belongs to codecs.h and
// audio.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json.h"

namespace platform {

class Resources {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // The file for a resource path: tried as given, then with ".json" and ".txt" appended. Nothing
    // for a path that is absolute, contains "..", or does not exist.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static std::optional<std::string> ReadText(std::string_view path, uint64_t maxBytes = 16u << 20);
    // Reads and parses; on failure logs an error naming the path and gives nothing.
    static std::optional<Json> LoadJson(std::string_view path);
};

}  // namespace platform
