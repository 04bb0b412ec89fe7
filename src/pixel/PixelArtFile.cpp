/*
 * Turns pixel-art JSON into cell colours and textures, and cells back into JSON. LoadFolder hands
 * out the raw texts in name order; Decode streams one through PixelArtSax, which gathers sizes and
 * colours in one pass, and checks them once the pass is over. DecodeDocument does the same job for
 * a document already parsed, through ReadSize, ForEachEntry and DecodeEntry, so a change to the
 * format has to be made in both readers. Cells stay in column order throughout, and only
 * ApplyCells rearranges them into the texture's rows.
 */
#include "pixel/PixelArtFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace huebloom {

using platform::Color32;
using platform::Json;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" without going through floats: the gallery decodes
// every cell of every picture when it opens.
std::optional<Color32> ParseHexColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // Alpha starts at 255, so the forms without an alpha digit come out opaque.
    uint8_t channel[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    for (size_t i = 0; i < channels; ++i) {
        if (shortForm) {
            const int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            // Multiplying by 17 repeats the digit: F gives 15 * 17 = 255, and 8 gives 136, which
            // is hex 88.
            channel[i] = static_cast<uint8_t>(d * 17);
        } else {
            const int hi = HexDigit(text[2 * i]);
            const int lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channel[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
    }
    return Color32{channel[0], channel[1], channel[2], channel[3]};
}

// Takes off every quote at either end, not just one pair. Text made only of quotes ends up empty,
// and the lone "#" then put in front of it is no colour.
std::string_view StripQuotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') s.remove_prefix(1);
    while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<PixelArtResource> PixelArtFile::LoadFolder(std::string_view folder) {
    std::vector<PixelArtResource> out;
    // The folder name is the app's own; the files inside are read through Resources like any other.
    const std::optional<std::filesystem::path> dir = platform::Resources::Root() / std::filesystem::path(folder);
    std::error_code ec;
    if (folder.find("..") != std::string_view::npos || !std::filesystem::is_directory(*dir, ec)) {
        platform::LogError("Pixel-art folder '" + std::string(folder) + "' is missing from the packed resources");
        return out;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, and a picture's number is its index here. Names
    // compare character by character, so "10_a.json" would come before "2_b.json"; numbered names
    // need leading zeros.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = std::string(folder) + "/" + name;
        if (std::optional<std::string> text = platform::Resources::ReadText(path, kMaxFileBytes)) {
            out.push_back({path, std::move(*text), false, {}});
        } else {
            platform::LogError("Pixel-art file '" + path + "' could not be read (larger than " + std::to_string(kMaxFileBytes) +
                               " bytes or unreadable); it cannot be opened");
            out.push_back({path, {}, true, {}});
        }
    }
    return out;
}

std::optional<int> PixelArtFile::ReadSize(const Json& document, std::string_view key, std::string& error) {
    if (!document.is_object() || !document.contains(key)) {
        error = "has no \"" + std::string(key) + "\"";
        return std::nullopt;
    }
    // Going through the text lets one check cover the wrong types: "2" in quotes fails at the
    // quote, 2.5 stops at the point with characters left over, and 3000000000 overflows int and is
    // reported by `ec`.
    const std::string text = platform::JsonValueText(document[std::string(key)]);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        error = "has a \"" + std::string(key) + "\" that is not an integer (" + text.substr(0, 32) + ")";
        return std::nullopt;
    }
    if (value < 1) {
        error = "has a \"" + std::string(key) + "\" below 1 (" + text + ")";
        return std::nullopt;
    }
    return value;
}

// Scalar members such as the sizes are passed over. A false from `visit` ends the walk over all
// members, not just the current one.
void PixelArtFile::ForEachEntry(const Json& document, const std::function<bool(const Json&)>& visit) {
    if (!document.is_object()) return;
    for (const auto& member : document.items()) {
        const Json& value = member.value();
        if (!value.is_array() && !value.is_object()) continue;
        for (const Json& element : value) {
            if (!visit(element)) return;
        }
    }
}

std::optional<Color32> PixelArtFile::DecodeEntry(const Json& entry) {
    // A string's JSON text is the string in quotes: strip those (and any inside the value) alike.
    std::string text = "#";
    if (entry.is_string()) text += StripQuotes(entry.get_ref<const std::string&>());
    else text += StripQuotes(platform::JsonValueText(entry));
    return ParseHexColor(text);
}

namespace {

// Reads a pixel-art text as it streams past, without building the document: the gallery decodes
// every cell of every picture when it opens. It follows the same rules as the document walk: sizes
// from the top-level "width" and "height", entries from every array or object member in file
// order, each entry's JSON text read as a colour (a nested array or object is one entry that is not).
class PixelArtSax {
public:
    using Json = platform::Json;

    // Empty unless the last size read was valid. The error text beside it tells a bad size from a
    // missing one, whose text stays empty.
    std::optional<int64_t> width, height;
    std::string widthError, heightError;
    std::vector<Color32> entries;
    int unreadable = 0;
    // A handler that returns false stops the parser without a parse_error call, so this flag is
    // what tells Decode the reason.
    bool tooDeep = false;

    bool null() { return Scalar("null"); }
    bool boolean(bool v) { return Scalar(v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return Integer(v); }
    // The parser reports non-negative integers here. Values above INT64_MAX do not fit Integer and
    // go on as text, which as a size is refused as not an integer.
    bool number_unsigned(Json::number_unsigned_t v) {
        return v > static_cast<Json::number_unsigned_t>(INT64_MAX) ? Scalar(std::to_string(v)) : Integer(static_cast<int64_t>(v));
    }
    bool number_float(Json::number_float_t, const std::string& text) { return Scalar(text); }
    bool string(std::string& v) {
        if (depth_ == 1) {
            SizeText("\"" + v.substr(0, 16) + "\"", std::nullopt);
        } else if (depth_ == 2) {
            Entry(StripQuotes(v));
        }
        return true;
    }
    bool binary(Json::binary_t&) { return Scalar("binary"); }
    bool start_object(std::size_t) { return Open(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Only top-level keys are kept, so while a member's list is read `key_` still names that
    // member, whatever keys nested objects have.
    bool key(std::string& k) {
        if (depth_ == 1) key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

    std::string error;

private:
    // Depth 1 is the document, 2 a member's list and 3 an entry that is itself a container. Such
    // an entry takes one clear cell when it opens, and what lies inside it adds nothing:
    // ["F00",[1,2],"0F0"] gives three entries, the middle one unreadable.
    bool Open() {
        if (++depth_ > platform::kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        if (depth_ == 3) {
            // A container inside the list is one entry, and not a colour.
            entries.push_back({0, 0, 0, 0});
            ++unreadable;
        }
        return true;
    }
    // The test runs before the depth drops, so depth 2 means a top-level member's list is ending.
    // When that member is a size, it is recorded as having the wrong type.
    bool Close() {
        if (depth_ == 2) {
            if (key_ == "width" || key_ == "height") SizeText("a list", std::nullopt);
        }
        --depth_;
        return true;
    }
    bool Integer(int64_t v) {
        if (depth_ == 1) SizeText(std::to_string(v), v);
        else if (depth_ == 2) Entry(std::to_string(v));
        return true;
    }
    bool Scalar(const std::string& text) {
        if (depth_ == 1) SizeText(text.substr(0, 32), std::nullopt);
        else if (depth_ == 2) Entry(text);
        return true;
    }
    // Clearing both value and reason first lets the last of several equal keys decide, so
    // {"width":2,"width":"x"} is refused. The 32-bit bounds match the int that ReadSize parses
    // into.
    void SizeText(const std::string& text, std::optional<int64_t> value) {
        if (key_ != "width" && key_ != "height") return;
        std::optional<int64_t>& size = key_ == "width" ? width : height;
        std::string& why = key_ == "width" ? widthError : heightError;
        size.reset();
        why.clear();
        if (!value || *value > INT32_MAX || *value < INT32_MIN)
            why = "has a \"" + key_ + "\" that is not an integer (" + text + ")";
        else if (*value < 1) why = "has a \"" + key_ + "\" below 1 (" + text + ")";
        else size = value;
    }
    // An unreadable entry still pushes a clear cell, because an entry's index is its place in the
    // grid: in ["F00","red","0F0"] the green must remain cell 2.
    void Entry(std::string_view text) {
        std::string code = "#";
        code += text;
        if (std::optional<Color32> c = ParseHexColor(code)) entries.push_back(*c);
        else {
            entries.push_back({0, 0, 0, 0});
            ++unreadable;
        }
    }

    int depth_ = 0;
    std::string key_;
};

}  // namespace

namespace {

std::string TooLargeText() { return "is larger than " + std::to_string(PixelArtFile::kMaxSide) + " cells on a side"; }

bool TooLarge(int64_t width, int64_t height) { return width > PixelArtFile::kMaxSide || height > PixelArtFile::kMaxSide; }

}  // namespace

// Any value other than TooLarge gets the damaged wording, None included, so call it only after a
// refusal.
std::string PixelArtFile::MessageFor(PixelArtRefusal refusal) {
    if (refusal == PixelArtRefusal::TooLarge)
        return "This picture cannot be opened: it is larger than " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
               " cells.";
    return "This picture cannot be opened: its file is damaged.";
}

std::optional<PixelArtPicture> PixelArtFile::Decode(const PixelArtResource& file, PixelArtRefusal* refusal) {
    if (file.unreadable) {
        if (refusal) *refusal = PixelArtRefusal::Damaged;
        return std::nullopt;  // logged when it was read
    }
    return Decode(file.text, file.name, refusal);
}

std::optional<PixelArtPicture> PixelArtFile::Decode(std::string_view text, std::string_view name, PixelArtRefusal* refusal) {
    // Reset first, so a caller can reuse one variable for several files without reading an earlier
    // refusal.
    if (refusal) *refusal = PixelArtRefusal::None;
    auto refuse = [&](const std::string& why, PixelArtRefusal kind = PixelArtRefusal::Damaged) {
        platform::LogError("Pixel-art file '" + std::string(name) + "' " + why + "; it cannot be opened");
        if (refusal) *refusal = kind;
        return std::nullopt;
    };
    // The JSON lexer takes a NUL as the end of the input, so without this check whatever follows
    // one would be dropped unnoticed.
    if (text.find('\0') != std::string_view::npos) return refuse("is not JSON (text contains a NUL byte)");
    PixelArtSax sax;
    bool ok = false;
    try {
        ok = platform::Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, /*strict=*/true,
                                       /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        sax.error = e.what();
    }
    // Tested before `ok`, which is false in this case too but comes with no error text to show.
    if (sax.tooDeep) return refuse("is not JSON (nested deeper than " + std::to_string(platform::kMaxJsonDepth) + " levels)");
    if (!ok) return refuse("is not JSON (" + sax.error + ")");
    if (!sax.width) return refuse(sax.widthError.empty() ? "has no \"width\"" : sax.widthError);
    if (!sax.height) return refuse(sax.heightError.empty() ? "has no \"height\"" : sax.heightError);
    // Must come before the multiplication and the resize: it holds the product to 128 * 128 =
    // 16384 cells, whatever sizes the file claims.
    if (TooLarge(*sax.width, *sax.height)) return refuse(TooLargeText(), PixelArtRefusal::TooLarge);
    const int64_t cells = *sax.width * *sax.height;
    if (static_cast<int64_t>(sax.entries.size()) > cells) {
        return refuse("lists more colours than its " + std::to_string(*sax.width) + " x " + std::to_string(*sax.height) +
                      " cells");
    }
    PixelArtPicture picture;
    picture.width = static_cast<int>(*sax.width);
    picture.height = static_cast<int>(*sax.height);
    picture.cells = std::move(sax.entries);
    // Only ever grows the list, since longer ones were refused above: a 2 x 3 picture with two
    // codes gets four clear cells at the end.
    picture.cells.resize(static_cast<size_t>(cells), Color32{0, 0, 0, 0});
    picture.unreadableEntries = sax.unreadable;
    if (picture.unreadableEntries > 0) {
        platform::LogWarning("Pixel-art file '" + std::string(name) + "' has " + std::to_string(picture.unreadableEntries) +
                             " entries that are not colour codes; those cells are transparent");
    }
    return picture;
}

std::optional<PixelArtPicture> PixelArtFile::DecodeDocument(const Json& document, std::string_view name) {
    auto refuse = [&](const std::string& why) {
        platform::LogError("Pixel-art file '" + std::string(name) + "' " + why + "; it cannot be opened");
        return std::nullopt;
    };
    std::string error;
    std::optional<int> w = ReadSize(document, "width", error);
    if (!w) return refuse(error);
    std::optional<int> h = ReadSize(document, "height", error);
    if (!h) return refuse(error);
    if (TooLarge(*w, *h)) return refuse(TooLargeText());

    PixelArtPicture picture;
    picture.width = *w;
    picture.height = *h;
    const size_t cells = static_cast<size_t>(*w) * static_cast<size_t>(*h);
    picture.cells.assign(cells, Color32{0, 0, 0, 0});
    size_t k = 0;
    bool tooMany = false;
    // The callback cannot return from this function, so it notes the surplus entry and stops the
    // walk, and the refusal follows below. An unreadable entry advances `k` as well, leaving its
    // cell the clear colour set above.
    ForEachEntry(document, [&](const Json& entry) {
        if (k >= cells) {
            tooMany = true;
            return false;
        }
        if (std::optional<Color32> c = DecodeEntry(entry)) picture.cells[k] = *c;
        else ++picture.unreadableEntries;
        ++k;
        return true;
    });
    if (tooMany) return refuse("lists more colours than its " + std::to_string(*w) + " x " + std::to_string(*h) + " cells");
    if (picture.unreadableEntries > 0) {
        platform::LogWarning("Pixel-art file '" + std::string(name) + "' has " + std::to_string(picture.unreadableEntries) +
                             " entries that are not colour codes; those cells are transparent");
    }
    return picture;
}

// The number of cells is not checked against the size, so pass width * height of them: a shorter
// list reads back padded with clear cells, and a longer one is refused by Decode.
std::string PixelArtFile::Encode(int width, int height, std::span<const Color32> cells) {
    Json colours = Json::array();
    for (const Color32& c : cells) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X%02X%02X", c.r, c.g, c.b);
        colours.push_back(code);
    }
    return Json{{"width", width}, {"height", height}, {"colors", std::move(colours)}}.dump();
}

std::shared_ptr<platform::Texture2D> PixelArtFile::CreateTexture(int width, int height) {
    auto texture = std::make_shared<platform::Texture2D>(width, height, platform::MipChain::None);
    texture->filterMode = platform::FilterMode::Point;
    return texture;
}

// Walks the cells by column while the texels lie by row from the bottom, four bytes each. In a 2 x
// 3 texture cell 3 is x = 1, y = 0, so it lands at byte (0 * 2 + 1) * 4 = 4. Cells beyond the grid
// are ignored.
void PixelArtFile::ApplyCells(platform::Texture2D& texture, std::span<const Color32> cells) {
    const int w = texture.width();
    const int h = texture.height();
    std::span<uint8_t> raw = texture.EditRawTextureData();
    size_t k = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y, ++k) {
            const Color32 c = k < cells.size() ? cells[k] : Color32{0, 0, 0, 0};
            uint8_t* p = &raw[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    texture.Apply();
}

std::shared_ptr<platform::Texture2D> PixelArtFile::ToTexture(const PixelArtPicture& picture) {
    auto texture = CreateTexture(picture.width, picture.height);
    ApplyCells(*texture, picture.cells);
    return texture;
}

}  // namespace huebloom
