// Draws each frame: every enabled camera by depth (lower first) clears its viewport with its
// background colour, then its renderers draw by sorting order and then hierarchy order (objects
// whose layer is not in the camera's culling mask are skipped), then the UI layers drawn through
// that camera; after all cameras the overlay UI layers draw by sorting order. Everything goes into
// one DrawList that the SDL backend hands to SDL_RenderGeometry, one call per batch. Building the
// list touches no SDL, so tests and benchmarks can build frames without a window.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/render/drawlist.h"
#include "platform/render/gpu.h"

namespace platform {

struct FrameStats {
    size_t cameras = 0;
    size_t renderers = 0;  // renderers asked to draw (summed over cameras)
    size_t batches = 0;    // = SDL_RenderGeometry calls
    size_t triangles = 0;
    size_t vertices = 0;
    size_t clears = 0;
};

class SceneRenderer {
public:
    // Builds the frame of the current scene into `list` (cleared first) and `clears`.
    static FrameStats BuildFrame(DrawList& list, std::vector<ClearCommand>& clears);
    // The list and figures of the frame drawn last.
    static const DrawList& LastFrame();
    static const FrameStats& LastFrameStats();
    // Builds and draws one frame to the screen now (the draw-phase hook calls it), then serves
    // screenshot requests before the frame is presented.
    static void DrawFrameNow();

    // An idle screen: the frame loop tells each frame whether a frame that repeats the last one
    // drawn (the same triangles, textures, clips and clears) may be left undrawn, as the screen
    // already shows it. Until it first does, every frame is drawn and none is kept to compare.
    enum class RepeatedFrame { Draw, Skip };
    static void PlanFrame(RepeatedFrame whenRepeated);
    // Whether the last DrawFrameNow left its frame undrawn (nothing to present).
    static bool LastFrameSkipped();

private:
    static void DrawHouseBanner(DrawList& list);
};

// Registers the draw-phase hook and the shutdown hook that frees SDL textures (called by App::Init;
// once is enough, a second call does nothing).
void InstallRenderer();

}  // namespace platform
