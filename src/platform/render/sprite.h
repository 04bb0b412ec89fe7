// A sprite: a rectangle of a texture (in texels, origin bottom-left) with a pivot, a pixels-per-unit
// scale for world-space drawing and an optional border for 9-slicing. Sprites are loaded by
// resource path ("sprites/ui/back.png") and shared; an optional file beside the picture
// ("sprites/ui/back.png.json": {"border": [l, b, r, t], "pivot": [x, y], "pixelsPerUnit": 100,
// "filter": "Point"}) sets the rest. Drawing belongs to SpriteRenderer and the UI toolkit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/layout.h"
#include "platform/render/texture.h"

namespace platform {

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // texels of `texture` the sprite shows
    Vector2 pivot{0.5f, 0.5f};  // fraction of rect
    float pixelsPerUnit = 100;
    Vector4 border{0, 0, 0, 0};  // texels kept unscaled when 9-sliced: left, bottom, right, top

    // The whole texture, or a part of it. Nothing for a missing texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::optional<Rect> rect = std::nullopt,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100, Vector4 border = {0, 0, 0, 0});
    // Loaded once per path; the extension may be left out (".png", then ".jpg" are tried).
    static std::shared_ptr<Sprite> Load(std::string_view resourcePath);
    static void ClearLoadCache();

    // Texture coordinates of the rectangle's corners.
    Vector2 UvMin() const;
    Vector2 UvMax() const;
    bool HasBorder() const { return border != Vector4(0, 0, 0, 0); }
};

// Layout fields name a sprite by resource path, or describe a part of a texture:
//   "sprites/ui/back.png"   or   {"texture": "sprites/ui/atlas.png", "rect": [x, y, w, h],
//                                 "pivot": [x, y], "pixelsPerUnit": 100, "border": [l, b, r, t]}
template <>
struct FieldTraits<std::shared_ptr<Sprite>> {
    static bool Read(const Json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx, std::string& err);
};

}  // namespace platform
