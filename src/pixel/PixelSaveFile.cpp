/*
 * Turns a painting's texture into JSON text and back, and decides which file holds it. Saving is
 * made of Record, ToJson and Write; opening goes through Load, which gets the path from PathFor
 * and hands the text to Parse. Both directions must agree on the cell order and on kMember.
 * Nothing is stored in the class: the copy of a failed write lives in SaveKeeper, and failures
 * come back as an empty optional or a failure result.
 */
#include "pixel/PixelSaveFile.h"

#include "pixel/ColoringBookPixel.h"
#include "pixel/OwnPixelPictures.h"
#include "pixel/PixelArtFile.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

using platform::Color32;
using platform::Json;

// Each byte becomes two digits, high four bits first, so {255, 128, 0, 255} gives "FF8000FF".
std::string PixelSaveFile::FormatCell(Color32 c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::string out(8, '0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(2 * i)] = kHex[bytes[i] >> 4];
        out[static_cast<size_t>(2 * i + 1)] = kHex[bytes[i] & 15];
    }
    return out;
}

ColorCode PixelSaveFile::Record(const platform::Texture2D& texture) {
    ColorCode record;
    const int w = texture.width();
    const int h = texture.height();
    record.colorsToSave.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The column loop must stay outside: on a grid 4 cells high, texel (2, 1) becomes entry 2 * 4
    // + 1 = 9. Swapping the loops would turn the picture on its side for saves already written.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) record.colorsToSave.push_back(FormatCell(texture.GetPixel32(x, y)));
    }
    return record;
}

std::string PixelSaveFile::ToJson(const ColorCode& record) {
    // Written by hand: the codes need no escaping, and this runs on the main thread as the screen goes.
    std::string out;
    // A code takes 8 digits, 2 quotes and a comma, hence 11; the 20 covers the 19 characters
    // around the list, so the string never has to grow while it is filled.
    out.reserve(record.colorsToSave.size() * 11 + 20);
    out += "{\"";
    out += kMember;
    out += "\":[";
    for (size_t i = 0; i < record.colorsToSave.size(); ++i) {
        if (i > 0) out += ',';
        out += '"';
        out += record.colorsToSave[i];
        out += '"';
    }
    out += "]}";
    return out;
}

// On success the result has exactly width * height cells, whatever the number of entries. Both
// sizes must not be negative, because they are converted to size_t before being multiplied.
std::optional<std::vector<Color32>> PixelSaveFile::Parse(std::string_view text, int width, int height, std::string_view name) {
    auto damaged = [&](const std::string& why) {
        platform::LogWarning("Pixel save " + std::string(name) + " is damaged (" + why + "); the page starts white");
        return std::nullopt;
    };
    platform::JsonParseResult parsed = platform::ParseJson(text);
    if (!parsed) return damaged("not JSON: " + parsed.error);
    const Json& doc = *parsed.value;
    if (!doc.is_object()) return damaged("not a JSON object");
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<Color32> out;
    out.reserve(cells);
    std::string problem;
    // The callback can only answer true or false, so the reason for a refusal travels out through
    // problem.
    PixelArtFile::ForEachEntry(doc, [&](const Json& entry) {
        if (!entry.is_string()) {
            problem = "an entry is not a string";
            return false;
        }
        std::optional<Color32> c = PixelArtFile::DecodeEntry(entry);
        if (!c) {
            problem = "entry " + std::to_string(out.size()) + " is not a colour";
            return false;
        }
        // Checked before the push, so the list never outgrows the grid: for 2 x 2 cells the fifth
        // entry is refused.
        if (out.size() >= cells) {
            problem = "more entries than the " + std::to_string(width) + " x " + std::to_string(height) + " cells";
            return false;
        }
        out.push_back(*c);
        return true;
    });
    if (!problem.empty()) return damaged(problem);
    // Too few entries are not damage: 10 entries for 16 cells leave the last 6 transparent. The
    // check above means this can only lengthen the list.
    out.resize(cells, Color32{0, 0, 0, 0});
    return out;
}

std::filesystem::path PixelSaveFile::Directory() {
    const std::filesystem::path folder(kFolder);
    if (!platform::Storage::CreateFolder(folder))
        platform::LogError(std::string("Could not create the folder '") + kFolder + "' in the data folder");
    // The path is returned even when the folder could not be made; only the log tells.
    return folder;
}

std::filesystem::path PixelSaveFile::PathFor(int number) {
    // The user's own pictures follow the packed ones in the gallery; their paintings go by name.
    const std::vector<PixelArtResource>& listed = ColoringBookPixel::pixelArtJson;
    // A number outside the list, or one whose entry has no ownId, falls through to the numbered
    // file, so 2 gives Saves/2.json. The list must therefore be filled before the path of a user's
    // own picture is asked for.
    if (number >= 0 && number < static_cast<int>(listed.size()) && !listed[static_cast<size_t>(number)].ownId.empty())
        return OwnPixelPictures::SavePathFor(listed[static_cast<size_t>(number)].ownId);
    return std::filesystem::path(kFolder) / (std::to_string(number) + ".json");
}

std::optional<std::vector<Color32>> PixelSaveFile::Load(int number, int width, int height) {
    const std::filesystem::path path = PathFor(number);
    const std::string name = path.generic_string();
    // A save whose write failed is kept in memory: the page opens as it was left, not as the older file.
    if (std::optional<std::span<const uint8_t>> kept = SaveKeeper::PendingBytes(path))
        return Parse(std::string_view(reinterpret_cast<const char*>(kept->data()), kept->size()), width, height, name);
    // A missing file is the normal state of an unpainted picture and passes without a warning,
    // unlike one that exists but cannot be read.
    if (!platform::Storage::Exists(path)) return std::nullopt;
    std::optional<std::string> text = platform::Storage::ReadFile(path, kMaxBytes);
    if (!text) {
        platform::LogWarning("Pixel save " + name + " could not be read; the page starts white");
        return std::nullopt;
    }
    return Parse(*text, width, height, name);
}

PixelSaveResult PixelSaveFile::Write(const std::filesystem::path& path, std::string_view text) {
    // Refused before the keeper sees it, so an empty text can't replace an earlier painting.
    if (text.empty()) return PixelSaveResult::Failure("the save text is empty");
    // A failed write is told and kept by the keeper, and retried at the next chance.
    SaveOutcome outcome = SaveKeeper::Save({SaveFile{path, std::vector<uint8_t>(text.begin(), text.end())}});
    if (!outcome) return PixelSaveResult::Failure("writing " + path.generic_string() + ": " + outcome.error);
    return PixelSaveResult::Success();
}

}  // namespace huebloom
