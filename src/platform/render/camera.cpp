/*
 * Keeps the list of enabled cameras and converts points between the world, a camera's viewport
 * (0..1) and screen pixels. A camera joins the shared list in OnEnable and leaves it in OnDisable
 * or its destructor; Main searches that list. PixelRect is the base of the mapping: Aspect, View
 * and the screen conversions all derive from it. Nothing is cached, so a change to the transform,
 * the rect or the screen size shows in the next call.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/render/screen.h"

namespace platform {
namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Does nothing for a camera that is not listed, so the destructor may follow OnDisable.
void Unregister(Camera* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

}  // namespace

void Camera::Describe(Fields& f) {
    f.Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Enum("clearFlags", &Camera::clearFlags,
              {{"SolidColor", CameraClearFlags::SolidColor},
               {"Depth", CameraClearFlags::Depth},
               {"Nothing", CameraClearFlags::Nothing}})
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane);
}

void Camera::OnEnable() {
    auto& r = Registry();
    // A camera is listed once at most. Enabling it again after a disable puts it at the back,
    // which can change which one Main finds.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

Camera::~Camera() { Unregister(this); }

const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && c->Owner()->tag == "MainCamera") return c;
    return nullptr;
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The viewport is clipped to the screen, as the fractions may lie outside 0..1.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Clamping the edges rather than the size keeps the visible part in place: x = -0.25 with
    // width 1 on an 800 pixel screen gives 0 to 600.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(PixelRect().width + 0.5f); }
int Camera::pixelHeight() const { return static_cast<int>(PixelRect().height + 0.5f); }

float Camera::Aspect() const {
    Rect r = PixelRect();
    // An empty viewport gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

CameraView Camera::View() const {
    CameraView v;
    const Transform& t = GetTransform();
    v.position = t.Position();
    glm::quat q = t.Rotation();
    v.right = q * Vector3(1, 0, 0);
    v.up = q * Vector3(0, 1, 0);
    v.forward = q * Vector3(0, 0, 1);
    v.pixelRect = PixelRect();
    // The floor keeps pixelsPerUnit finite for a zero or negative size. With size 5, a viewport
    // 600 pixels high gives 60 pixels per unit.
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    v.pixelsPerUnit = v.pixelRect.height / (2 * size);
    if (v.pixelRect.width < static_cast<float>(Screen::width()) || v.pixelRect.height < static_cast<float>(Screen::height()))
        v.clip = v.pixelRect;
    if (scissor) {
        const Rect& a = v.pixelRect;
        const Rect& b = *scissor;
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        // Replaces the viewport clip with its overlap with the scissor. Without an overlap the
        // clip is set but empty, so it still differs from "no clip".
        v.clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return v;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    CameraView v = View();
    float halfH = orthographicSize, halfW = orthographicSize * Aspect();
    // Maps 0..1 to -1..1 around the centre: vp.y = 0.75 with size 5 lies 2.5 units above it.
    return v.position + v.right * ((vp.x * 2 - 1) * halfW) + v.up * ((vp.y * 2 - 1) * halfH) + v.forward * vp.z;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    CameraView v = View();
    Vector3 d = world - v.position;
    float halfH = orthographicSize, halfW = orthographicSize * Aspect();
    // A zero extent yields 0 here, which the return line turns into 0.5, the viewport's centre.
    float x = halfW > 0 ? glm::dot(d, v.right) / halfW : 0;
    float y = halfH > 0 ? glm::dot(d, v.up) / halfH : 0;
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, glm::dot(d, v.forward)};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Rect r = PixelRect();
    Vector3 vp{r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0, screen.z};
    return ViewportToWorldPoint(vp);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Rect r = PixelRect();
    Vector3 vp = WorldToViewportPoint(world);
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Ray ray;
    // The caller's z is replaced by the near plane's distance.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    ray.direction = View().forward;
    return ray;
}

bool FieldTraits<Rect>::Read(const Json& j, Rect& out, LoadContext& ctx, std::string& err) {
    Vector4 v;
    if (!FieldTraits<Vector4>::Read(j, v, ctx, err)) {
        // Replaces the Vector4 reader's message with one that names the rectangle's layout; out
        // stays untouched on failure.
        err = "expected [x, y, width, height]";
        return false;
    }
    out = {v.x, v.y, v.z, v.w};
    return true;
}

}  // namespace platform
