// A rectangular clip: everything below this object (and its own graphics' children) is drawn only
// inside this object's rectangle on screen, and pointers outside it miss those elements. The clip is
// the screen-aligned bounds of the rectangle (rotated masks clip to their bounding box). The UI layer
// applies it while laying out; this component only marks the object.
#pragma once

#include "platform/core/scene.h"

namespace platform {

class RectMask : public Component {};

}  // namespace platform
