// SDL's per-user folder for the app's data, behind a header without SDL types so that storage.cpp
// can ask for it. It does not create anything beyond what SDL creates; Storage decides overrides.
// Implemented by the backend (backends/desktop/prefpath.cpp).
#pragma once

#include <filesystem>
#include <optional>

namespace platform::sdl {

// SDL_GetPrefPath for this app (SDL creates the folder). Nothing when SDL cannot name one.
std::optional<std::filesystem::path> PrefPath();

}  // namespace platform::sdl
