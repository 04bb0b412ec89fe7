// Draws a sprite as a quad in its object's space: the sprite's rectangle in texels divided by its
// pixels per unit, placed around its pivot, tinted by `color` (and the material's colour), alpha
// blended unless the material says otherwise. No 9-slicing here: that is the UI toolkit's.
#pragma once

#include <memory>

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace platform {

enum class SpriteFlip { None, X, Y, XY };

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    SpriteFlip flip = SpriteFlip::None;

    static void Describe(Fields& f);
    void Draw(const CameraView& view, DrawList& list) override;
};

}  // namespace platform
