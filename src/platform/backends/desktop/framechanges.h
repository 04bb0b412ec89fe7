// What of the window a frame can change, found by comparing its draw list with the last frame's:
// the software renderer's window keeps its pixels between frames, so a frame whose batches mostly
// repeat the last ones need only be drawn again inside the bounds of those that did not (a stroke
// growing under a still palette, a replay's picture inside a still popup). It knows nothing of SDL
// but the rectangle type; the caller says what a batch's texture's contents are (their version).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/drawlist.h"
#include "platform/render/gpu.h"

namespace platform::sdl {

class FrameChanges {
public:
    // Compares the frame (`versions`: per batch, its texture's contents; 0 untextured) with the last
    // one given and remembers it. The rectangle (SDL pixels, rows from the top) outside which both
    // frames leave the same pixels: empty when they draw alike, nullopt when the whole target must
    // be drawn (the first frame, a new size, other clears).
    std::optional<SDL_Rect> Compare(const DrawList& list, std::span<const ClearCommand> clears,
                                    std::span<const uint64_t> versions, int width, int height);
    // The next frame is drawn whole (the window's pixels are no longer the last frame's).
    void Forget() { known_ = false; }

private:
    struct Batch {
        uint64_t hash = 0;
        SDL_Rect bounds{};  // where the batch can draw
    };
    std::vector<Batch> batches_, previous_;
    std::vector<ClearCommand> clears_;
    int width_ = 0, height_ = 0;
    bool known_ = false;
};

}  // namespace platform::sdl
