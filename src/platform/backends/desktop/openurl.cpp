/*
 * Opens an address through SDL; the copy supplies the terminating null.
 */
#include "platform/services/urlopener.h"

#include <SDL.h>

#include <string>

namespace platform::sdl {

bool OpenUrl(std::string_view url) { return SDL_OpenURL(std::string(url).c_str()) == 0; }

}  // namespace platform::sdl
