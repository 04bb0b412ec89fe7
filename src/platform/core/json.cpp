#include "platform/core/json.h"

#include <cstdio>

namespace platform {
namespace {

// Thrown from inside the parse when a text nests deeper than the cap; nothing else throws it.
struct TooDeep {};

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
    // The cap is enforced by the parser itself as it opens each array or object (the depth it
    // reports is that of the enclosing value), so no pre-scan can disagree with it about comments
    // or strings. The parser keeps its own stack on the heap; the writer and copies recurse, which is
    // what the cap protects.
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        result.value = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/true,
                                   /*ignore_comments=*/true);
    } catch (const TooDeep&) {
        result.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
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
