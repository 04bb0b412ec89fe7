// What the menu screens do when they start to give back memory that earlier screens left behind:
// the engine's by-path caches of pictures are emptied, so pictures that no live object holds any
// more are freed. Pictures still in use stay alive with their holders. Relies on sprite.h and
// texture.h; it touches no scene object.
#pragma once

namespace huebloom {

void ReleaseUnusedAssets();

}  // namespace huebloom
