/*
 * Turns UTF-8 text into RGBA images and measures it with SDL_ttf. Rendering and measuring both get
 * their font from one cache, which starts the library on first need and keeps fonts open until
 * CloseFonts. Failures come back as an error string from rendering and as an empty optional from
 * measuring.
 */
#include "platform/ui/fontraster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <sstream>

namespace platform::sdl {
namespace {

// A font is opened at a fixed size, so the same file at two sizes takes two cache entries. Size is
// compared first, then the file name.
struct FontKey {
    std::string file;
    int size;
    bool operator<(const FontKey& o) const { return size != o.size ? size < o.size : file < o.file; }
};

std::map<FontKey, TTF_Font*>& Fonts() {
    static std::map<FontKey, TTF_Font*> fonts;
    return fonts;
}

// Returns a font owned by the cache, which callers must not close, or null with `error` filled in.
// A failed open is not cached, so the next call tries again.
TTF_Font* OpenFont(const std::string& file, int size, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("The font system could not start: ") + TTF_GetError();
        return nullptr;
    }
    auto& fonts = Fonts();
    FontKey key{file, size};
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) {
        error = "The font " + file + " could not be opened: " + TTF_GetError();
        return nullptr;
    }
    fonts[key] = f;
    return f;
}

}  // namespace

TextResult RenderText(const TextRequest& request) {
    if (request.text.empty()) return TextResult::Success();  // nothing to draw
    TextResult result;
    TTF_Font* font = OpenFont(request.fontFile, request.pixelSize, result.error);
    if (!font) return result;
    // Alignment is stored in the shared font, so it is set on each render; otherwise the text
    // would take the alignment of the previous request.
    TTF_SetFontWrappedAlign(font, request.align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : request.align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    // A negative wrap width becomes 0, which breaks lines only at newlines; cast directly to
    // unsigned it would be a huge width.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, request.text.c_str(), white, static_cast<Uint32>(std::max(0, request.wrapWidth)));
    if (!rendered) {
        result.error = std::string("Text could not be rendered: ") + TTF_GetError();
        return result;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A bytes
    SDL_FreeSurface(rendered);
    if (!surface) {
        result.error = std::string("Text could not be converted: ") + SDL_GetError();
        return result;
    }
    TextImage img;
    img.width = surface->w;
    img.height = surface->h;
    img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    // Rows are copied singly because the surface's pitch may exceed width * 4, and because their
    // order flips: with height 3, source row 0 goes to row 2.
    SDL_LockSurface(surface);
    const auto* src = static_cast<const uint8_t*>(surface->pixels);
    const size_t row = static_cast<size_t>(img.width) * 4;
    // SDL surfaces are top row first; textures here are bottom row first.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(img.height - 1 - y) * row,
                    src + static_cast<size_t>(y) * surface->pitch, row);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    result.image = std::move(img);
    result.ok = true;
    return result;
}

// Measures without wrapping: the width is that of the widest line, and the height is the line
// count times the font's line skip. Empty text measures 0 wide and one line high.
std::optional<std::pair<int, int>> MeasureText(const std::string& fontFile, int pixelSize, const std::string& text) {
    std::string error;
    TTF_Font* font = OpenFont(fontFile, pixelSize, error);
    if (!font) return std::nullopt;
    int widest = 0, lines = 0;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line, '\n')) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
    }
    // getline does not report the empty line after a final newline. "a\n" yields one line in the
    // loop, and this makes it two.
    if (!text.empty() && text.back() == '\n') ++lines;
    return std::make_pair(widest, std::max(1, lines) * TTF_FontLineSkip(font));
}

// Fonts must be closed before TTF_Quit. Clearing the cache leaves no dangling pointers, so a later
// OpenFont starts afresh.
void CloseFonts() {
    for (auto& [key, font] : Fonts()) TTF_CloseFont(font);
    Fonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace platform::sdl
