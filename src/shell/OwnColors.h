// The colours a user keeps beside the packed palettes, shared by the bucket, pixel and brush
// screens: the last eight chosen through the picker, its eyedropper or "my colours" (most recent
// first, no repeats) and the "my colours" palette the user fills. Both lists live in the stored
// settings as comma-separated RRGGBBAA codes, so they survive a restart; a damaged entry is skipped
// with a warning and the rest kept. It chooses no colour itself. Relies on storage.h and json.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace huebloom {

class OwnColors {
public:
    static constexpr size_t kRecentCount = 8;
    static constexpr size_t kMineCount = 10;
    static constexpr const char* kRecentKey = "RecentColors";
    static constexpr const char* kMineKey = "MyColors";

    static std::vector<platform::Color32> Recent();
    static std::vector<platform::Color32> Mine();

    // Moves the colour to the front of the recent ones (dropping the oldest past eight). The
    // settings are written only when the list changes.
    static void NoteUsed(platform::Color32 color);
    // False when the colour is already there or the palette is full.
    static bool AddMine(platform::Color32 color);
    static void RemoveMine(platform::Color32 color);

    static std::string Encode(const std::vector<platform::Color32>& colors);
    // At most `limit` colours, in order, repeats dropped.
    static std::vector<platform::Color32> Decode(std::string_view text, size_t limit);
};

}  // namespace huebloom
