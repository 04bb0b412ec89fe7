// A development component for the widgets scene: a tap on its textured quad ray-casts from the
// camera into the quad's mesh collider and paints the texel hit (and a small block around it) in
// one colour, so that ray casts, texture coordinates and texture uploads can be seen working. It is
// not used by the app's screens. Relies on the object's MeshRenderer (whose material it replaces by
// a copy that owns the painted texture) and MeshCollider, on Camera::ScreenPointToRay and on
// Physics::Raycast.
#pragma once

#include <memory>
#include <optional>

#include "platform/render/camera.h"
#include "platform/core/layout.h"
#include "platform/render/material.h"
#include "platform/core/scene.h"
#include "platform/render/texture.h"

namespace platform {

struct Texel {
    int x = 0, y = 0;  // from the bottom-left texel
    friend constexpr bool operator==(const Texel&, const Texel&) = default;
};

class QuadPainter : public Component {
public:
    Ref<Camera> camera;                  // none: the main camera
    std::shared_ptr<Texture2D> texture;  // the picture to paint on (copied first); none: a checkerboard
    int checkerSize = 16;                // texels per side of the checkerboard
    int checkerCell = 2;                 // texels per side of one checkerboard square
    Color checkerColorA{0.85f, 0.79f, 0.96f, 1};
    Color checkerColorB{1.0f, 0.97f, 0.94f, 1};
    Color paintColor = Color::Red();
    int brushRadius = 1;  // texels painted on each side of the hit (1: a 3 × 3 block)

    static void Describe(Fields& f);

    // The texel under a texture coordinate of a texture of this size (coordinates outside 0..1 are
    // clamped onto the edge texels).
    static Texel TexelAt(Vector2 uv, int width, int height);

    // Casts the ray under a screen point (pixels, origin bottom-left) and, when the nearest hit is
    // this quad, paints around the texel hit and applies the texture. The texel, or nothing on a miss.
    std::optional<Texel> PaintAt(Vector2 screenPoint);

    // The texture shown and painted (null before the component has started).
    Texture2D* PaintedTexture() const { return canvas_.get(); }
    int PaintCount() const { return paints_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void PrepareCanvas();

    std::shared_ptr<Texture2D> canvas_;
    int paints_ = 0;
};

}  // namespace platform
