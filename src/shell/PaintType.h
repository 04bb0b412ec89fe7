// The colouring modes of the app and their names in text. The current mode travels through the app
// as its name ("Bucket"), so this is the one place that turns names into modes and back; it knows
// nothing of screens or state. Relies only on the standard library.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace huebloom {

enum class PaintType : int32_t { Brush = 0, Bucket = 1, Pixel = 2, Splash = 3 };

inline constexpr std::array<PaintType, 4> kAllPaintTypes{PaintType::Brush, PaintType::Bucket, PaintType::Pixel,
                                                         PaintType::Splash};

// "Brush", "Bucket", "Pixel" or "Splash".
std::string_view PaintTypeName(PaintType type);
// Exact names only: "bucket", " Bucket" and "" give nothing.
std::optional<PaintType> ParsePaintType(std::string_view name);

}  // namespace huebloom
