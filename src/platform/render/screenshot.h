// Screenshots: the last drawn frame written as a PNG file, or read back as pixels for checks. A
// request is served at the end of the next draw (before present), so a script can ask for one
// between frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/types.h"

namespace platform {

// Asks for the next frame to be written to `path`. `done` (optional) hears whether it worked.
void RequestScreenshot(const std::filesystem::path& path, std::function<void(bool ok)> done = {});
// Writes the frame drawn last, now. False with an error logged when it could not be written.
bool SaveScreenshotNow(const std::filesystem::path& path);

// One drawn frame's pixels: RGBA, rows from the top, as in a screenshot file.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel x from the left, y from the top; nothing outside the frame.
    std::optional<Color32> At(int x, int y) const;
};

// Asks for the pixels of the next drawn frame; `done` gets them, or nothing when they could not be
// read (an error is logged) or the app stopped before drawing again.
void RequestFramePixels(std::function<void(std::optional<FramePixels>)> done);
// The frame drawn last, read now. Nothing, with an error logged, when there is no renderer.
std::optional<FramePixels> ReadFramePixelsNow();

}  // namespace platform
