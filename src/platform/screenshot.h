// Screenshots: the last drawn frame written as a PNG file. The request is served at the end of the
// next draw (before present), so a script can ask for one between frames.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Asks for the next frame to be written to `path`. `done` (optional) hears whether it worked.
void RequestScreenshot(const std::filesystem::path& path, std::function<void(bool ok)> done = {});
// Writes the frame drawn last, now. False with an error logged when it could not be written.
bool SaveScreenshotNow(const std::filesystem::path& path);

}  // namespace platform
