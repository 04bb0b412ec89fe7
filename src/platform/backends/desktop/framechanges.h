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

// What a batch's texture holds, as the backend keeps track of it.
struct BatchTexture {
    uint64_t stamp = 0;        // its contents, unique among all textures' (0: untextured)
    const void* id = nullptr;  // the texture, with `made` (the stamp it was made with) telling apart
    uint64_t made = 0;         // two made at the same address
    uint64_t version = 0;      // counts its changes
    int width = 0, height = 0;
    std::span<const SDL_Rect> recent;  // what changes version - size + 1 to version covered (texels, rows from the top)
};

class FrameChanges {
public:
    // Compares the frame (`textures`: per batch) with the last one given and remembers it. A batch
    // that repeats but for its texture's contents, drawn as one upright rectangle, changes only where
    // the texture's latest changes show. The rectangle (SDL pixels, rows from the top) outside which both
    // frames leave the same pixels: empty when they draw alike, nullopt when the whole target must
    // be drawn (the first frame, a new size, other clears).
    std::optional<SDL_Rect> Compare(const DrawList& list, std::span<const ClearCommand> clears,
                                    std::span<const BatchTexture> textures, int width, int height);
    // The next frame is drawn whole (the window's pixels are no longer the last frame's).
    void Forget() { known_ = false; }

private:
    struct Batch {
        uint64_t hash = 0;
        uint64_t shape = 0;  // the hash but for the texture's contents
        const void* texture = nullptr;
        uint64_t made = 0, version = 0;
        SDL_Rect bounds{};  // where the batch can draw
        // One upright rectangle: engine x = x0 + (u - u0) * sx, y = y0 + (v - v0) * sy.
        bool rectangle = false;
        float x0 = 0, y0 = 0, u0 = 0, v0 = 0, sx = 0, sy = 0;
    };
    // Where `now` changed since `before`, when only its texture's contents did.
    std::optional<SDL_Rect> TexelChanges(const Batch& now, const Batch& before, const BatchTexture& texture, int height) const;
    std::vector<Batch> batches_, previous_;
    std::vector<ClearCommand> clears_;
    int width_ = 0, height_ = 0;
    bool known_ = false;
};

}  // namespace platform::sdl
