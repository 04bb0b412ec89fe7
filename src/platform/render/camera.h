// The orthographic camera component: it looks along +z from its object's transform (a camera at
// z = -10 sees objects at z = 0), shows `orthographicSize` world units above and below its centre,
// and maps the world to its viewport rectangle of the screen. Screen points are pixels with the
// origin at the bottom-left. There is no perspective projection and no target texture; the frame
// renderer (scenerenderer.h) draws every enabled camera by depth.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/layout.h"
#include "platform/render/physics.h"
#include "platform/core/scene.h"

namespace platform {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A camera's mapping from world to screen, fixed for one frame.
struct CameraView {
    Vector3 position{0, 0, 0};
    Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Rect pixelRect;            // the viewport in screen pixels
    float pixelsPerUnit = 1;   // screen pixels per world unit
    std::optional<Rect> clip;  // set when the viewport is smaller than the screen
    Vector2 ToScreen(const Vector3& world) const {
        Vector3 d = world - position;
        return {pixelRect.x + pixelRect.width * 0.5f + glm::dot(d, right) * pixelsPerUnit,
                pixelRect.y + pixelRect.height * 0.5f + glm::dot(d, up) * pixelsPerUnit};
    }
};

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the viewport's height in world units
    float depth = 0;             // lower depths draw first
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Rect rect{0, 0, 1, 1};               // the viewport as fractions of the screen
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn (bit per object layer)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Screen pixels (origin at the bottom-left): when set, what this camera's renderers (meshes,
    // sprites, lines) draw is cut to it as well as to the viewport (a zoomed canvas kept inside its
    // area). Code sets it, or a CameraClip (ui/cameraclip.h) keeps it on a UI rectangle.
    std::optional<Rect> scissor;

    static void Describe(Fields& f);

    // The enabled camera tagged "MainCamera" (the first enabled one), or null.
    static Camera* Main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    Rect PixelRect() const;
    // False for screen points outside the scissor (pointers there should not reach what it hides).
    bool SeesScreenPoint(Vector2 screen) const { return !scissor || scissor->Contains(screen); }
    int pixelWidth() const;
    int pixelHeight() const;
    float Aspect() const;  // width / height of the viewport

    // A screen point (pixels; z ignored) to the ray that starts on the near plane and runs along
    // the camera's forward axis.
    Ray ScreenPointToRay(const Vector3& screen) const;
    // A screen point whose z is the distance in front of the camera, to the world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // A world point to screen pixels; z is its distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;

    CameraView View() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

// Layout fields of rectangles: [x, y, width, height].
template <>
struct FieldTraits<Rect> {
    static bool Read(const Json& j, Rect& out, LoadContext& ctx, std::string& err);
};

}  // namespace platform
