#include "platform/core/json.h"

#include <cstdio>

namespace platform {
namespace {

// Finds the deepest nesting of arrays and objects, skipping strings and comments, so that hostile
// input is refused before the parser builds anything from it.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"') {
            ++i;
            while (i < n && text[i] != '"') i += (text[i] == '\\') ? 2 : 1;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = (end == std::string_view::npos) ? n : end + 2;
            continue;
        }
        if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
        ++i;
    }
    return deepest;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
    JsonParseResult result;
    if (text.find('\0') != std::string_view::npos) {
        result.error = "text contains a NUL byte";
        return result;
    }
    if (NestingDepth(text) > kMaxJsonDepth) {
        result.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return result;
    }
    try {
        result.value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true,
                                   /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

std::string JsonValueText(const Json& value) {
    try {
        return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

std::string WriteJson(const Json& value) { return JsonValueText(value); }

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    int digits[8];
    for (size_t i = 0; i < n; ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    uint8_t ch[4] = {0, 0, 0, 255};
    if (n == 3 || n == 4) {
        for (size_t i = 0; i < n; ++i) ch[i] = static_cast<uint8_t>(digits[i] * 17);
    } else {
        for (size_t i = 0; i < n / 2; ++i) ch[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    return Color32{ch[0], ch[1], ch[2], ch[3]}.ToColor();
}

std::string FormatHtmlColorRGBA(const Color& color) {
    Color32 c = Color32::From(color);
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

std::string FormatHtmlColorRGB(const Color& color) { return FormatHtmlColorRGBA(color).substr(0, 6); }

std::optional<double> JsonNumber(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<std::string> JsonString(const Json& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace platform
