// Text rasterising with SDL_ttf for the UI toolkit's Text: fonts opened once per file and pixel
// size, text rendered white (colour is applied when drawn) with its alpha, wrapped to a width or
// only at line breaks, lines aligned left, centre or right. The result is RGBA bytes with rows from
// the bottom, ready for a Texture2D. No SDL type appears here: the backend implements it
// (backends/desktop/ttf_text.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/outcome.h"

namespace platform::sdl {

enum class LineAlign { Left, Center, Right };

struct TextRequest {
    std::string fontFile;  // a file path
    int pixelSize = 14;
    std::string text;   // UTF-8
    int wrapWidth = 0;  // pixels; 0: break only at line breaks
    LineAlign align = LineAlign::Left;
};

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, rows from the bottom
};

struct Rasterised {
    std::optional<TextImage> image;  // nothing for empty text or on failure
};
using TextResult = Outcome<Rasterised>;

TextResult RenderText(const TextRequest& request);
// The unwrapped size of the text in pixels (the widest line, all lines' height).
std::optional<std::pair<int, int>> MeasureText(const std::string& fontFile, int pixelSize, const std::string& text);
// Closes every open font (at shutdown).
void CloseFonts();

}  // namespace platform::sdl
