/*
 * Derives the camera's half-height and centre from its pixel rectangle on each call; a 1920 x 1080
 * view at the origin gives size 540 and position (960, 540), with the depth kept.
 */
#include "bucket/PixelAlignedCamera.h"

#include "platform/render/camera.h"
#include "platform/core/log.h"

namespace huebloom {

void PixelAlignedCamera::Align() {
    platform::Camera* camera = GetComponent<platform::Camera>();
    if (!camera) {
        platform::LogError("PixelAlignedCamera on '" + Owner()->Path() + "' has no Camera");
        return;
    }
    const platform::Rect view = camera->PixelRect();
    if (view.height <= 0) return;
    camera->orthographicSize = view.height * 0.5f;
    platform::Transform& t = GetTransform();
    t.localPosition = {view.x + view.width * 0.5f, view.y + view.height * 0.5f, t.localPosition.z};
}

}  // namespace huebloom
