// The pixel-art file format and its decoding: a JSON object with integer "width" and "height" and
// one or more arrays of colour codes, joined in file order, that list the cells column by column,
// each column from the bottom. Decoding gives a point-filtered texture with one texel per cell.
// The packed files are checked (sizes, entry count) and refused with an error naming the file and a
// reason the user can be told; a refused picture keeps its number, so later pictures keep theirs.
// Relies on core/json.h for the reader and colour parser, core/resources.h and render/texture.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/types.h"
#include "platform/render/texture.h"

namespace huebloom {

// One text resource of the pixel-art folder.
struct PixelArtResource {
    std::string name;  // resource path, "Json/PixelArt/02_star.json"
    std::string text;
    bool unreadable = false;  // the file could not be read (too large, I/O error); `text` is empty
    // A picture the user made ("mypixel_3"): its painting is saved under this name, not its number.
    // Empty for the packed pictures.
    std::string ownId;
};

// Why a picture cannot be opened, as the user is told it.
enum class PixelArtRefusal { None, Damaged, TooLarge };

// A decoded picture: its size and one colour per cell in list order (k = x * height + y).
struct PixelArtPicture {
    int width = 0;
    int height = 0;
    std::vector<platform::Color32> cells;
    int unreadableEntries = 0;  // entries that are not colour codes (shown transparent)
};

// How a colour list longer than the grid is met.
enum class ExtraEntries { Refuse, Allow };

class PixelArtFile {
public:
    static constexpr const char* kFolder = "Json/PixelArt";
    // A pixel-art file is a few kilobytes; nothing larger than this is read.
    static constexpr uint64_t kMaxFileBytes = 1u << 20;
    // The largest side the painting screen can show with cells a finger can hit and a frame can
    // draw; a larger picture is refused rather than allocated.
    static constexpr int kMaxSide = 128;
    static constexpr int kMaxCells = kMaxSide * kMaxSide;

    // Every ".json" file of the folder in ascending order of name (the same on every run), read
    // whole. A file that cannot be read is logged and kept in its place, marked unreadable: a
    // picture's number is its position among all the files.
    static std::vector<PixelArtResource> LoadFolder(std::string_view folder = kFolder);

    // "width" or "height": the member's JSON text read as a decimal 32-bit integer of at least 1.
    // Nothing, with the reason in `error`, otherwise.
    static std::optional<int> ReadSize(const platform::Json& document, std::string_view key, std::string& error);

    // Calls `visit` with every entry of the colour list: the elements of every non-empty array or
    // object member, in file order. Stops early when `visit` returns false.
    static void ForEachEntry(const platform::Json& document, const std::function<bool(const platform::Json&)>& visit);

    // One entry: its JSON text without leading and trailing quote characters, with "#" put in front,
    // read as an HTML colour. Nothing when that does not parse.
    static std::optional<platform::Color32> DecodeEntry(const platform::Json& entry);

    // Reads and checks a whole file as it streams, without building the document (the gallery
    // decodes every picture when it opens). Nothing, with an error naming `name`, when it breaks the
    // format (not JSON, no valid size, more entries than cells) or is larger than kMaxSide on a
    // side; `refusal` (when given) then says which.
    static std::optional<PixelArtPicture> Decode(std::string_view text, std::string_view name,
                                                 PixelArtRefusal* refusal = nullptr);
    // A file of the folder: refused as damaged when it could not be read.
    static std::optional<PixelArtPicture> Decode(const PixelArtResource& file, PixelArtRefusal* refusal = nullptr);
    // "This picture cannot be opened: its file is damaged." and its sibling.
    static std::string MessageFor(PixelArtRefusal refusal);
    // The same for a document already parsed.
    static std::optional<PixelArtPicture> DecodeDocument(const platform::Json& document, std::string_view name);

    // A picture in the format, opaque cells given in list order (k = x * height + y), as the packed
    // files have it: {"width", "height", "colors": ["RRGGBB", ...]}. Alpha is not written.
    static std::string Encode(int width, int height, std::span<const platform::Color32> cells);

    // A width x height texture, RGBA, no mip levels, point filtered.
    static std::shared_ptr<platform::Texture2D> CreateTexture(int width, int height);
    // Writes cells given in list order (missing ones transparent black) into the texture's texels
    // and uploads once.
    static void ApplyCells(platform::Texture2D& texture, std::span<const platform::Color32> cells);
    // A decoded picture as a new texture.
    static std::shared_ptr<platform::Texture2D> ToTexture(const PixelArtPicture& picture);
};

}  // namespace huebloom
