/*
 * Turns the area's world corners into a screen-space bounding box and hands it to the camera as
 * its scissor. With no area, or no UI layer for it, the scissor is lifted.
 */
#include "platform/ui/cameraclip.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {

void CameraClip::Describe(Fields& f) { f.Field("area", &CameraClip::area); }

void CameraClip::Apply() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        // Shared by all clips, since Apply runs every frame and would repeat the error.
        static bool reported = false;
        if (!reported) LogError("CameraClip on '" + Owner()->Path() + "' has no Camera");
        reported = true;
        return;
    }
    SceneObject* a = area.Get();
    const UiLayer* layer = a ? UiLayer::Of(a) : nullptr;
    if (!layer) {
        camera->scissor.reset();
        return;
    }
    const auto corners = UiLayout::WorldCorners(a);
    // Taking the minimum and maximum over the corners also covers a rotated area. Corners from
    // (200, 100) to (1000, 600) give 200, 100, 800, 500.
    Vector2 lo = layer->WorldToScreen(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        const Vector2 p = layer->WorldToScreen(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    camera->scissor = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void CameraClip::OnDisable() {
    if (Camera* camera = GetComponent<Camera>()) camera->scissor.reset();
}

}  // namespace platform
