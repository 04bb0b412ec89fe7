/*
 * Turns a sprite into one textured quad for the draw list. The corners are worked out in object
 * space, moved by the world matrix, then projected by the camera view.
 */
#include "platform/render/spriterenderer.h"

#include <utility>

namespace platform {

void SpriteRenderer::Describe(Fields& f) {
    f.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("material", &SpriteRenderer::material)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Enum("flip", &SpriteRenderer::flip,
              {{"None", SpriteFlip::None}, {"X", SpriteFlip::X}, {"Y", SpriteFlip::Y}, {"XY", SpriteFlip::XY}});
}

void SpriteRenderer::Draw(const CameraView& view, DrawList& list) {
    if (!sprite || !sprite->texture) return;
    const Sprite& s = *sprite;
    // An 8 x 8 texel sprite at 16 pixels per unit is 0.5 units wide; with its pivot at 0.5 it runs
    // from -0.25 to 0.25.
    Vector2 size = Vector2(s.rect.width, s.rect.height) / s.pixelsPerUnit;
    Vector2 lo = -size * s.pivot, hi = lo + size;
    Vector2 uv0 = s.UvMin(), uv1 = s.UvMax();
    // Only the texture coordinates are swapped, so a flipped sprite stays in the same place even
    // when its pivot is off centre.
    if (flip == SpriteFlip::X || flip == SpriteFlip::XY) std::swap(uv0.x, uv1.x);
    if (flip == SpriteFlip::Y || flip == SpriteFlip::XY) std::swap(uv0.y, uv1.y);
    const glm::mat4 world = GetTransform().WorldMatrix();
    auto at = [&](float x, float y) { return view.ToScreen(Vector3(world * glm::vec4(x, y, 0, 1))); };
    Color32 c = Color32::From(color * Tint());
    DrawVertex q[4] = {{at(lo.x, lo.y), c, {uv0.x, uv0.y}},
                       {at(lo.x, hi.y), c, {uv0.x, uv1.y}},
                       {at(hi.x, hi.y), c, {uv1.x, uv1.y}},
                       {at(hi.x, lo.y), c, {uv1.x, uv0.y}}};
    list.AddQuad(s.texture.get(), material ? material->blend : BlendMode::Alpha, q, view.clip);
}

}  // namespace platform
