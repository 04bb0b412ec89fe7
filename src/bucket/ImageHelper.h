// Picture operations shared by the painting screens: laying an outline over a colour layer by alpha
// into the 1024 x 724 share picture, resizing a texture by drawing it into an off-screen render
// target, and reading a render target back into an opaque texture. It encodes and writes no files
// and keeps no state; it relies on platform/render/texture.h and platform/render/rendertarget.h (a renderer must
// exist for the render-target paths).
#pragma once

#include <memory>

#include "platform/render/rendertarget.h"
#include "platform/render/texture.h"

namespace huebloom {

class ImageHelper {
public:
    // The size of every composed share picture.
    static constexpr int kComposeWidth = 1024;
    static constexpr int kComposeHeight = 724;
    static constexpr const char* kSizeMismatchError = "AlphaBlend only works with two equal sized images";

    // Both pictures resized to 1024 x 724, `top` laid over `bottom` by its alpha. Where both are fully
    // transparent the result is transparent black. Nothing, with an error logged, when a resize fails.
    static std::shared_ptr<platform::Texture2D> AlphaBlend(const platform::Texture2D& bottom, const platform::Texture2D& top);

    // A width x height copy drawn through a render target, sampled with the texture's own filter
    // mode (a copy of the texels when the size is already right). The render target that was active
    // before stays active: the temporary one is gone when this returns. Nothing, with an error
    // logged, without a renderer or for a size outside 1..Texture2D::kMaxSize.
    static std::shared_ptr<platform::Texture2D> Resize(const platform::Texture2D& texture, int width, int height);

    // The render target's pixels as an opaque texture of its size (alpha set to 255, as a picture
    // without an alpha channel reads). Makes the target the active one.
    static std::shared_ptr<platform::Texture2D> ToTexture2D(platform::RenderTarget& target);
};

}  // namespace huebloom
