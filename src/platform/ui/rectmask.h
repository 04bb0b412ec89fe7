// A rectangular clip: everything below this object (and its own graphics' children) is drawn only
// inside this object's rectangle on screen, and pointers outside it miss those elements. The clip is
// the screen-aligned bounds of the rectangle (rotated masks clip to their bounding box). The UI layer
// applies it while laying out; this component only marks the object. Code may give it a screen
// rectangle of its own instead (a zoomed picture kept to the window it had unzoomed).
#pragma once

#include <optional>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class RectMask : public Component {
public:
    // Screen pixels, origin at the bottom-left; the object's own rectangle when empty.
    std::optional<Rect> screenRect;
};

}  // namespace platform
