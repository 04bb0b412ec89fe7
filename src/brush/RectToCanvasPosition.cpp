#include "brush/RectToCanvasPosition.h"

#include <cmath>

#include "platform/brushcanvas/screencameracontroller.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace huebloom {

void RectToCanvasPosition::Describe(platform::Fields& f) { f.Field("cameraController", &RectToCanvasPosition::cameraController); }

void RectToCanvasPosition::OnCreate() {
    // Forces the first fit even if the corners equal the zeros that corners_ starts with.
    changed_ = true;
    for (platform::SceneObject* o = Owner()->Parent(); o; o = o->Parent())
        if (auto* layer = o->GetComponent<platform::UiLayer>()) {
            scaler_ = layer;
            break;
        }
}

void RectToCanvasPosition::OnLateUpdate() {
    const std::array<platform::Vector3, 4> corners = platform::UiLayout::WorldCorners(Owner());
    if (corners != corners_) changed_ = true;
    if (!changed_) return;
    changed_ = false;
    corners_ = corners;
    // The layers of this engine place their elements in screen pixels already, so the corners
    // need no scaling by the layer's scale factor (which maps canvas units to pixels). They are
    // not logged: every resize would put a line in the user's log that tells nothing wrong.
    platform::ScreenCameraController* controller = cameraController.Get();
    if (!controller) {
        platform::LogError("RectToCanvasPosition on '" + Owner()->Path() + "' has no camera controller");
        return;
    }
    const platform::Vector3& bottomLeft = corners[0];
    const platform::Vector3& topRight = corners[2];
    platform::ViewportOffsets offsets;
    offsets.left = static_cast<int>(std::trunc(bottomLeft.x));
    offsets.bottom = static_cast<int>(std::trunc(bottomLeft.y));
    offsets.right = platform::Screen::width() - static_cast<int>(std::trunc(topRight.x));
    offsets.top = platform::Screen::height() - static_cast<int>(std::trunc(topRight.y));
    controller->SetViewportOffsets(offsets);
    controller->Refit();
}

}  // namespace huebloom
