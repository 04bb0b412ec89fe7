// The parts of UiLayer that depend on its camera: where the root sits and how the layer's world
// space maps to the screen. An overlay layer (or a camera layer whose camera is missing or off)
// lives in screen pixels; a camera layer is placed `planeDistance` in front of its camera, turned
// like it, and scaled so that its root rectangle covers the camera's viewport exactly.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/camera.h"
#include "platform/core/layout.h"
#include "platform/render/screen.h"
#include "platform/ui/uilayer.h"

namespace platform {

void UiLayer::DescribeCamera(Fields& f) { f.Field("camera", &UiLayer::camera); }

bool UiLayer::UsesCamera() const {
    if (renderMode != UiRenderMode::Camera) return false;
    const Camera* c = camera.Get();
    return c && c->IsActiveAndEnabled();
}

const Camera* UiLayer::TargetCamera() const { return UsesCamera() ? camera.Get() : nullptr; }

Vector2 UiLayer::PixelSize() const {
    if (UsesCamera()) return camera->PixelRect().Size();
    return Screen::Size();
}

void UiLayer::PlaceRoot(float scale, Vector2 pixelSize) {
    Transform& t = Owner()->transform;
    viewFromCamera_ = UsesCamera();
    if (!viewFromCamera_) {
        t.localPosition = Vector3(pixelSize * 0.5f, 0);
        t.localEulerAngles = Vector3(0);
        t.localScale = Vector3(scale);
        return;
    }
    const Camera* cam = camera.Get();
    cameraView_ = cam->View();
    const float ppu = cameraView_.pixelsPerUnit > 0 ? cameraView_.pixelsPerUnit : 1;
    t.localPosition = cameraView_.position + cameraView_.forward * planeDistance;
    t.SetLocalRotation(cam->GetTransform().Rotation());
    t.localScale = Vector3(scale / ppu);
}

glm::mat4 UiLayer::RootWorld() const { return Owner()->transform.LocalMatrix(); }

Vector2 UiLayer::WorldToScreen(const Vector3& world) const {
    return viewFromCamera_ ? cameraView_.ToScreen(world) : Vector2(world);
}

void UiLayer::ScreenRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    if (viewFromCamera_ && camera) {
        const Ray ray = camera->ScreenPointToRay(Vector3(screen, 0));
        origin = ray.origin;
        direction = ray.direction;
        return;
    }
    origin = Vector3(screen, 0);
    direction = Vector3(0, 0, 1);
}

}  // namespace platform
