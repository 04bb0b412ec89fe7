// The seam between the engine's drawing kinds (textures, render targets, the frame renderer) and
// the backend's renderer. It names no SDL type; the backend (backends/desktop/render_sdl.cpp, SDL in
// both builds) implements it. Everything here runs on the main thread, against the current app's renderer.
#pragma once

#include <span>
#include <vector>

#include "platform/render/drawlist.h"
#include "platform/render/texture.h"

namespace platform {

class RenderTarget;

// A solid fill of a rectangle (screen pixels, origin bottom-left) before the batch at `beforeBatch`.
struct ClearCommand {
    size_t beforeBatch = 0;
    Rect rect;
    Color32 color;
};

namespace sdl {

// Reaches the private state of Texture2D that the backend keeps in step with the GPU.
struct TextureAccess {
    static GpuTexture*& Gpu(Texture2D& t) { return t.gpu_; }
    static std::optional<PixelRect>& Pending(Texture2D& t) { return t.pending_; }
    static TextureUploadStats& Stats(Texture2D& t) { return t.stats_; }
    static const std::vector<uint8_t>& Pixels(const Texture2D& t) { return t.Texels(); }
    static void Uploaded(Texture2D& t) { t.AfterUpload(); }
    // Copies rows of RGBA bytes (bottom row first, `pitch` bytes apart) into the texels at
    // (x, y); whatever falls outside the texture is dropped. The texels count as changed.
    static void WriteRows(Texture2D& t, int x, int y, int width, int height, const uint8_t* rows, int pitch);
};

// True when an SDL renderer exists to draw with.
bool HasRenderer();
// Whether a few small uploads cost less than the one rectangle around them: so for the software
// renderer (copies in memory), not for GPU renderers, where each upload is a call of its own that
// ends the batch being drawn (in the browser, a WebGL call each).
bool SmallUploadsPay();

// Creates the texture's SDL texture when missing (uploading every texel) or uploads its pending
// rectangle. False without a renderer or when SDL refuses; the upload then stays pending.
bool SyncTexture(Texture2D& texture);
void ReleaseTexture(GpuTexture* gpu);

// Off-screen targets. A target whose SDL texture was freed (at shutdown) is made anew, cleared.
GpuTexture* CreateTargetTexture(int width, int height);
bool ClearTarget(GpuTexture* target, Color color);
bool DrawToTarget(GpuTexture* target, const DrawList& list);
// Reads `source` (pixels, origin bottom-left; null target: the screen) into the texture's CPU
// texels at (destX, destY), rows from the bottom.
bool ReadTargetPixels(GpuTexture* target, const PixelRect& source, Texture2D& into, int destX, int destY);

// Draws one frame's list to the screen.
void DrawFrame(const DrawList& list, std::span<const ClearCommand> clears);
// How the software renderer draws a frame on the window: only inside the bounds of what differs
// from the last frame (the default; the window keeps the rest), or whole. GPU renderers always draw
// it whole.
enum class FrameRedraw { ChangedPart, Whole };
void SetFrameRedraw(FrameRedraw redraw);

// Writes the screenshots asked for with RequestScreenshot from the frame just drawn (before it is
// presented); at shutdown the ones still waiting fail.
void ServeScreenshotRequests();
void FailScreenshotRequests();

// Frees every SDL texture before the renderer goes away; their owners make new ones when drawn
// again (render targets lose their contents).
void ReleaseAllTextures();

}  // namespace sdl
}  // namespace platform
