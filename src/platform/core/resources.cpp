/*
 * Turns a relative resource path into a file under one process-wide root, then reads it as bytes
 * or JSON. LoadJson goes through ReadText, which goes through Find, so the containment check and
 * the size limit hold for each of them.
 */
#include "platform/core/resources.h"

#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace platform {
namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = HUEBLOOM_RESOURCES_DIR;
    return root;
}

bool IsContained(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    std::filesystem::path p{std::string(path)};
    // Compares whole path components: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) { RootPath() = root; }
const std::filesystem::path& Resources::Root() { return RootPath(); }

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    if (!IsContained(path)) return std::nullopt;
    std::error_code ec;
    // The bare path wins over the extended ones. Passing `ec` makes a missing file a plain false
    // instead of an exception.
    for (const char* ext : {"", ".json", ".txt"}) {
        std::filesystem::path p = RootPath() / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadText(std::string_view path, uint64_t maxBytes) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    std::error_code ec;
    auto size = std::filesystem::file_size(*file, ec);
    if (ec || size > maxBytes) {
        LogError("Resource '" + std::string(path) + "' is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    // Binary mode keeps the bytes read equal to the size measured above.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(size, '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that has become shorter since it was measured fails the read and gives nothing, not a
    // text padded with zeros.
    if (!in) return std::nullopt;
    return text;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
    auto text = ReadText(path);
    if (!text) {
        LogError("Resource '" + std::string(path) + "' not found");
        return std::nullopt;
    }
    auto parsed = ParseJson(*text);
    if (!parsed) {
        LogError("Resource '" + std::string(path) + "' is not valid JSON: " + parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.value);
}

}  // namespace platform
