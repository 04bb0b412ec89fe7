// Fits the brush canvas camera's viewport to a user-interface rectangle of the brush screen: when
// the rectangle has changed (first frame, a relayout, a resize) it gives the
// camera controller the four whole-pixel offsets of the rectangle from the screen edges and has
// the controller's size handler fit the camera again. Relies on the UI layout and the brush
// canvas' screen camera controller.
#pragma once

#include <array>

#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
class Fields;
class ScreenCameraController;
class UiLayer;
}  // namespace platform

namespace huebloom {

class RectToCanvasPosition : public platform::Component {
public:
    platform::Ref<platform::ScreenCameraController> cameraController;

    static void Describe(platform::Fields& f);

    void OnCreate() override;
    void OnLateUpdate() override;
    // The next late update fits again (a layout change the corners do not show).
    void MarkChanged() { changed_ = true; }

private:
    platform::Ref<platform::UiLayer> scaler_;
    std::array<platform::Vector3, 4> corners_{};
    bool changed_ = false;
};

}  // namespace huebloom
