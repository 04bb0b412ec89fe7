// The pixel painting's save file, "Saves/<picture number>.json" in the data folder: the compact
// JSON object {"colorsToSave":[...]} with one eight-digit upper-case RRGGBBAA code per cell, column
// by column, each column from the bottom. Reading is strict: a damaged file (not JSON, wrong types,
// an entry that is not a colour, more entries than cells) is refused with a warning naming it, so a
// partial or shifted picture is never shown. Writing goes through SaveKeeper, whose kept copy of a
// failed write is read in place of the file. Relies on core/json.h, data/storage.h, render/texture.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pixel/ColorCode.h"
#include "platform/core/types.h"
#include "platform/render/texture.h"
#include "platform/core/outcome.h"

namespace huebloom {

using PixelSaveResult = platform::Outcome<>;

class PixelSaveFile {
public:
    static constexpr const char* kFolder = "Saves";
    static constexpr const char* kMember = "colorsToSave";
    // Eleven characters a cell: a 512 x 512 grid stays well below this.
    static constexpr uint64_t kMaxBytes = 4u << 20;

    // Eight upper-case hex digits RRGGBBAA.
    static std::string FormatCell(platform::Color32 c);
    // The record of a texture: entry x * height + y is texel (x, y).
    static ColorCode Record(const platform::Texture2D& texture);
    // The record as compact JSON text.
    static std::string ToJson(const ColorCode& record);

    // The cells of a save text in list order (fewer than width x height leaves the rest
    // transparent), or nothing, with a warning naming `name`, when the text is damaged.
    static std::optional<std::vector<platform::Color32>> Parse(std::string_view text, int width, int height,
                                                               std::string_view name);

    // The "Saves" folder (created when missing) and the file of picture `number` (of the user's own
    // picture listed there, the file of its name).
    static std::filesystem::path Directory();
    static std::filesystem::path PathFor(int number);

    // Reads the kept copy of a failed write, else the file when it exists: nothing when it is
    // absent, damaged or unreadable (logged).
    static std::optional<std::vector<platform::Color32>> Load(int number, int width, int height);
    // Writes the text atomically through SaveKeeper (a failure is told and kept); refuses an empty text.
    static PixelSaveResult Write(const std::filesystem::path& path, std::string_view text);
};

}  // namespace huebloom
