// The PNG half of codecs.h, kept here because it calls SDL_image. Callers have already checked the
// magic bytes and the header's dimensions; this only decodes. Internal to src/platform.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::sdl {

struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

// Nothing, with the reason in `error`, when SDL_image cannot decode the file.
std::optional<PngPixels> DecodePng(std::span<const uint8_t> bytes, std::string& error);

}  // namespace platform::sdl
