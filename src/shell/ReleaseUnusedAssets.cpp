#include "shell/ReleaseUnusedAssets.h"

#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace huebloom {

void ReleaseUnusedAssets() {
    // The caches hold one reference each; what the current screen shows holds its own, so only the
    // pictures of screens already gone are freed. A later load of a path reads the file again.
    platform::Sprite::ClearLoadCache();
    platform::Texture2D::ClearLoadCache();
}

}  // namespace huebloom
