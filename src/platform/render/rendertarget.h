// Off-screen drawing surfaces: a target of a given size that textures and draw lists are drawn into
// and whose pixels are read back into a Texture2D (resizing pictures, composing a share image). It
// keeps no CPU copy of its pixels; AsTexture() lets the frame draw its contents (a cached layer). Its
// SDL target texture is made on the main thread when first used and lost (contents too) when the
// app shuts down.
// Coordinates are pixels with the origin at the bottom-left, as everywhere in the engine.
#pragma once

#include <memory>
#include <optional>

#include "platform/render/drawlist.h"
#include "platform/render/texture.h"

namespace platform {

class RenderTarget {
public:
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The target that Texture2D-style read-backs read from when none is named; null: the screen.
    void MakeActive() { active_ = this; }
    static void ActivateScreen() { active_ = nullptr; }
    static RenderTarget* Active() { return active_; }

    // Each call is done at once and leaves the screen as SDL's target. False, with an error logged,
    // without a renderer or when SDL refuses.
    bool Clear(const Color& color);
    // Stretches the texture over `destination` (the whole target by default), sampled with the
    // texture's filter mode; `blend` Opaque copies its texels, alpha included.
    bool DrawTexture(const Texture2D& texture, std::optional<Rect> destination = std::nullopt,
                     BlendMode blend = BlendMode::Opaque);
    bool Draw(const DrawList& list);
    // Copies `source` (the whole target by default) into `into` at (destX, destY), rows from the
    // bottom. Only the texture's CPU texels change: call Apply() on it to show them.
    bool ReadPixels(Texture2D& into, std::optional<PixelRect> source = std::nullopt, int destX = 0, int destY = 0);

    // A texture that draws this target's current contents when it is put in a draw list (sampled
    // with point filtering). Its own texels are never uploaded: what the frame shows is what was
    // drawn into the target. Null, with an error logged, without a renderer. Valid while the
    // target lives; it must not be drawn into the target itself.
    const Texture2D* AsTexture();

private:
    bool Ensure();

    int width_;
    int height_;
    GpuTexture* gpu_ = nullptr;
    std::unique_ptr<Texture2D> view_;
    static inline RenderTarget* active_ = nullptr;
};

}  // namespace platform
