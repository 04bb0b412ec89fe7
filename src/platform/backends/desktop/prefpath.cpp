/*
 * Asks SDL for the app's writable folder, copying the path before SDL's string is freed.
 */
#include "platform/data/prefpath.h"

#include <SDL.h>

namespace platform::sdl {

std::optional<std::filesystem::path> PrefPath() {
    char* path = SDL_GetPrefPath("Huebloom", "Huebloom");
    if (!path) return std::nullopt;
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

}  // namespace platform::sdl
