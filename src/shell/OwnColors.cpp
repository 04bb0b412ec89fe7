/*
 * Keeps two short colour lists as text in the stored settings. Each operation reads its list
 * afresh, changes the copy and writes it back whole, so nothing is cached between calls. Encode
 * and Decode must agree on the format, as they are the only path in and out.
 */
#include "shell/OwnColors.h"

#include <algorithm>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"

namespace huebloom {

using platform::Color32;

namespace {

std::vector<Color32> Read(const char* key, size_t limit) {
    return OwnColors::Decode(platform::StoredSettings::GetString(key), limit);
}

void Write(const char* key, const std::vector<Color32>& colors) {
    platform::StoredSettings::SetString(key, OwnColors::Encode(colors));
}

}  // namespace

std::string OwnColors::Encode(const std::vector<Color32>& colors) {
    std::string text;
    for (const Color32& c : colors) {
        if (!text.empty()) text += ',';
        text += platform::FormatHtmlColorRGBA(c.ToColor());
    }
    return text;
}

std::vector<Color32> OwnColors::Decode(std::string_view text, size_t limit) {
    std::vector<Color32> colors;
    // The limit counts colours kept, not entries read: damaged codes and repeats use up no place.
    while (!text.empty() && colors.size() < limit) {
        const size_t comma = text.find(',');
        const std::string_view code = text.substr(0, comma);
        // The last entry needs its own case: npos + 1 wraps to 0, which would give the same text
        // again and never end.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Only the eight digits this file writes: a shorter code would parse as another colour.
        const auto color = code.size() == 8 ? platform::ParseHtmlColor("#" + std::string(code)) : std::nullopt;
        if (!color) {
            platform::LogWarning("Stored colour '" + std::string(code.substr(0, 16)) + "' is not a colour code; skipped");
            continue;
        }
        const Color32 c = Color32::From(*color);
        if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
    }
    return colors;
}

std::vector<Color32> OwnColors::Recent() { return Read(kRecentKey, kRecentCount); }

std::vector<Color32> OwnColors::Mine() { return Read(kMineKey, kMineCount); }

void OwnColors::NoteUsed(Color32 color) {
    std::vector<Color32> recent = Recent();
    if (!recent.empty() && recent.front() == color) return;
    // Removing the colour first turns a repeat into a move: A, B, C with C used becomes C, A, B
    // and nothing is dropped.
    std::erase(recent, color);
    recent.insert(recent.begin(), color);
    if (recent.size() > kRecentCount) recent.resize(kRecentCount);
    Write(kRecentKey, recent);
}

bool OwnColors::AddMine(Color32 color) {
    std::vector<Color32> mine = Mine();
    if (mine.size() >= kMineCount || std::find(mine.begin(), mine.end(), color) != mine.end()) return false;
    // New colours go to the end, so the palette keeps the order in which they were added.
    mine.push_back(color);
    Write(kMineKey, mine);
    return true;
}

void OwnColors::RemoveMine(Color32 color) {
    std::vector<Color32> mine = Mine();
    if (std::erase(mine, color) > 0) Write(kMineKey, mine);
}

}  // namespace huebloom
