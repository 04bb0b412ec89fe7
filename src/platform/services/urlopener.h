// The system's "open this address" (a browser, a file manager), behind a header without SDL types so
// that share.cpp can call it. No checking happens here: share.cpp decides which addresses may go.
// Implemented by the backend (backends/desktop/openurl.cpp).
#pragma once

#include <string_view>

namespace platform::sdl {

// SDL_OpenURL; false when nothing could open the address (on a bare Linux machine: no xdg-open).
bool OpenUrl(std::string_view url);

}  // namespace platform::sdl
