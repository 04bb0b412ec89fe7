/*
 * An off-screen picture that can be cleared, drawn into, shown as a texture and read back. The SDL
 * texture behind it is made by Ensure at first use, and the methods that need it go through Ensure
 * first and fail when it does. AsTexture lends that same SDL texture to a Texture2D view, while
 * the target remains its owner.
 */
#include "platform/render/rendertarget.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/redraw.h"
#include "platform/render/gpu.h"

namespace platform {

// A size out of range is clamped and logged, not refused: a width of 0 becomes 1. No SDL call is
// made here, so a target may be constructed before the window exists.
RenderTarget::RenderTarget(int width, int height)
    : width_(std::clamp(width, 1, Texture2D::kMaxSize)), height_(std::clamp(height, 1, Texture2D::kMaxSize)) {
    if (width_ != width || height_ != height)
        LogError("Render target size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
                 std::to_string(Texture2D::kMaxSize));
}

RenderTarget::~RenderTarget() {
    // Keeps active_ from pointing at a destroyed target.
    if (active_ == this) active_ = nullptr;
    // The view shares the target's SDL texture: it must not free it a second time.
    if (view_) sdl::TextureAccess::Gpu(*view_) = nullptr;
    // The view_ member is destroyed only after this body, by which time its SDL pointer is already
    // null.
    sdl::ReleaseTexture(gpu_);
}

bool RenderTarget::Ensure() {
    if (!sdl::HasRenderer()) {
        LogError("Render target used without a renderer (before the app's window exists)");
        return false;
    }
    // If creation fails, gpu_ stays null and the next use tries again.
    if (!gpu_) gpu_ = sdl::CreateTargetTexture(width_, height_);
    return gpu_ != nullptr;
}

bool RenderTarget::Clear(const Color& color) {
    RequestRedraw();
    return Ensure() && sdl::ClearTarget(gpu_, color);
}

bool RenderTarget::DrawTexture(const Texture2D& texture, std::optional<Rect> destination, BlendMode blend) {
    if (!Ensure()) return false;
    Rect d = destination.value_or(Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)});
    const Color32 white{255, 255, 255, 255};
    // Corners run around the rectangle from (x, y), where the texture coordinate is (0, 0), to the
    // opposite corner, where it is (1, 1). Without a destination the texture is stretched over the
    // whole target.
    DrawVertex corners[4] = {{{d.x, d.y}, white, {0, 0}},
                             {{d.x, d.y + d.height}, white, {0, 1}},
                             {{d.x + d.width, d.y + d.height}, white, {1, 1}},
                             {{d.x + d.width, d.y}, white, {1, 0}}};
    DrawList list;
    list.AddQuad(&texture, blend, corners);
    return sdl::DrawToTarget(gpu_, list);
}

bool RenderTarget::Draw(const DrawList& list) {
    RequestRedraw();
    return Ensure() && sdl::DrawToTarget(gpu_, list);
}

// The target owns the returned texture, so the pointer must not be used after the target is gone.
// Null means that the SDL texture could not be made.
const Texture2D* RenderTarget::AsTexture() {
    if (!Ensure()) return nullptr;
    if (!view_) {
        // A texture object that is only a name for the target's SDL texture: the backend finds it
        // alive and with nothing pending, so it draws the target as it is.
        view_ = std::make_unique<Texture2D>(1, 1);
        view_->name = "render target";
        view_->filterMode = FilterMode::Point;
    }
    sdl::TextureAccess::Gpu(*view_) = gpu_;
    sdl::TextureAccess::Pending(*view_).reset();
    return view_.get();
}

bool RenderTarget::ReadPixels(Texture2D& into, std::optional<PixelRect> source, int destX, int destY) {
    if (!Ensure()) return false;
    PixelRect s = source.value_or(PixelRect{0, 0, width_, height_});
    // The rectangle is refused, not clipped, when any part lies outside. Touching the edge is
    // allowed: on a target 100 wide, x = 90 with width 10 passes and width 11 fails.
    if (s.x < 0 || s.y < 0 || s.Empty() || s.x + s.width > width_ || s.y + s.height > height_) {
        LogError("ReadPixels: the rectangle " + std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(s.width) +
                 " x " + std::to_string(s.height) + " is not inside the " + std::to_string(width_) + " x " +
                 std::to_string(height_) + " target");
        return false;
    }
    return sdl::ReadTargetPixels(gpu_, s, into, destX, destY);
}

}  // namespace platform
