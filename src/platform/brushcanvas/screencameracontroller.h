// The brush canvas' screen camera controller: takes the camera of its own object as the canvas
// camera, fits it to the page through its camera size handler, and fits again when a banner loads
// or goes away and when the window changes size. Screens extend it with their own gestures. Relies
// on the camera, the screen size and the advertising seam's banner event.
#pragma once

#include "platform/brushcanvas/camerasizehandler.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class Camera;
class Fields;

class ScreenCameraController : public Component {
public:
    Ref<Camera> canvasCamera;
    CameraSizeHandler sizeHandler;
    Vector2 canvasSize{2048, 1448};
    float fitMargin = 1.02f;  // room left around the fitted page

    static void Describe(Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    // Fits the camera to the page inside the viewport offsets now.
    void Refit();
    void SetViewportOffsets(const ViewportOffsets& offsets);

protected:
    // After every fit: the view is the fitted one again, whatever a screen had zoomed or moved.
    virtual void OnRefit() {}

private:
    int bannerSubscription_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace platform
