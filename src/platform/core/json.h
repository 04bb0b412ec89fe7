// JSON for layouts, packed data and downloads: a lenient reader that keeps member order, the text of a
// value as written, a compact writer, and the HTML colour-string parser and formatter. Built on
// nlohmann's ordered_json; no exception ever leaves these functions.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/types.h"

namespace platform {

using Json = nlohmann::ordered_json;

// Deeper texts are refused by the parse: nlohmann's writer and copies recurse per level, and so do
// the walks over parsed data (layouts), which keep within the same bound.
inline constexpr int kMaxJsonDepth = 64;

struct JsonParseResult {
    std::optional<Json> value;
    std::string error;  // empty on success
    explicit operator bool() const { return value.has_value(); }
};

// Comments (// and /* */) are allowed. A text with a NUL byte, nested deeper than kMaxJsonDepth, or
// not valid JSON gives no value and a message that says why.
JsonParseResult ParseJson(std::string_view text);

// The text of a value as it is written: a string keeps its surrounding quotes ("\"FF0000\"").
std::string JsonValueText(const Json& value);

// Compact writer (no spaces, member order kept).
std::string WriteJson(const Json& value);

// HTML colour strings: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of either case). The "#"
// is required, as for the usual HTML parser; named colours are not supported.
std::optional<Color> ParseHtmlColor(std::string_view text);
// Eight upper-case hex digits RRGGBBAA, without "#".
std::string FormatHtmlColorRGBA(const Color& color);
// Six upper-case hex digits RRGGBB, without "#".
std::string FormatHtmlColorRGB(const Color& color);

// Typed member reads for data files: the value when present and of the right kind, else nothing.
std::optional<double> JsonNumber(const Json& object, std::string_view key);
std::optional<std::string> JsonString(const Json& object, std::string_view key);

}  // namespace platform
