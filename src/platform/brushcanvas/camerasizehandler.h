// The brush canvas' camera size handler: fits an orthographic camera to the page inside the
// viewport offsets a screen sets (whole pixels from each screen edge), leaving room for a bottom
// banner while one is shown, and remembers the fitted camera position and size so that a screen
// can return to them. It does not listen for anything itself (screencameracontroller.h does).
#pragma once

#include "platform/core/types.h"

namespace platform {

class Camera;

struct ViewportOffsets {
    int left = 0, bottom = 0, right = 0, top = 0;
    friend constexpr bool operator==(const ViewportOffsets&, const ViewportOffsets&) = default;
};

class CameraSizeHandler {
public:
    ViewportOffsets offsets;
    float margin = 1.02f;  // the page is fitted with this much room around it
    Vector3 fittedCameraPosition{0, 0, 0};
    float fittedSize = 0;

    // The camera and the page size (world units) to fit.
    void Init(Camera* camera, Vector2 canvasSize);
    // Gives the camera the viewport inside the offsets and the size that shows the whole page,
    // and puts it at the fitted position.
    void ResetSize();
    // The viewport in screen pixels (origin bottom-left) the last fit used.
    Rect Viewport() const { return viewport_; }

private:
    Camera* camera_ = nullptr;
    Vector2 canvasSize_{1, 1};
    Rect viewport_{0, 0, 1, 1};
};

}  // namespace platform
