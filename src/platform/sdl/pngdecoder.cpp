/*
 * Decodes a PNG held in memory into rows of four bytes per pixel with no padding between them. The
 * data goes through an SDL stream, a loaded surface and a converted one, each released once the
 * next step is done with it. A failure at any step sets the error and returns nullopt.
 */
#include "platform/sdl/pngdecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace platform::sdl {

std::optional<PngPixels> DecodePng(std::span<const uint8_t> bytes, std::string& error) {
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return std::nullopt;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_LoadPNG_RW(source);
    // IMG_LoadPNG_RW leaves the stream open, on failure too, so it is closed before the result is
    // checked.
    SDL_RWclose(source);
    if (!loaded) {
        error = IMG_GetError();
        return std::nullopt;
    }
    // Whatever the file's layout (palette, grey, 16-bit), one conversion gives R, G, B, A bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return std::nullopt;
    }
    PngPixels result;
    result.width = rgba->w;
    result.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    result.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    if (SDL_LockSurface(rgba) == 0) {
        const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
        // Row by row, because the surface's pitch may exceed rowBytes: 3 pixels take 12 bytes
        // here, whatever the pitch.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(result.rgba.data() + rowBytes * static_cast<size_t>(y), pixels + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                        rowBytes);
        SDL_UnlockSurface(rgba);
    } else {
        error = SDL_GetError();
        SDL_FreeSurface(rgba);
        return std::nullopt;
    }
    SDL_FreeSurface(rgba);
    return result;
}

}  // namespace platform::sdl
