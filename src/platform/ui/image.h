// A user-interface image: a sprite (a rectangle of a texture) stretched over the element's
// rectangle in the element's colour, or a material's main texture when there is no sprite. It can
// keep the sprite's aspect ratio inside the rectangle (fit) or cover the rectangle with it, cropping
// what sticks out (cover: backgrounds on any screen shape), be 9-sliced by the sprite's border, or be
// filled: only a fraction (0..1) of it shown, cut horizontally, vertically or radially around its
// centre from a chosen origin. Pointers hit the whole rectangle when it is a raycast target,
// whatever part of it is drawn.
#pragma once

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"

namespace platform {

class Fields;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top; Radial360 0 = bottom,
// 1 = right, 2 = top, 3 = left.

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;      // without one, the material's main texture is shown
    ImageType type = ImageType::Simple;  // "imageType" in layouts ("type" names the component)
    bool preserveAspect = false;
    // Simple images: the sprite keeps its aspect and covers the whole rectangle, cropped evenly
    // about the pivot. Wins over preserveAspect.
    bool coverAspect = false;
    bool fillCenter = true;  // sliced: draw the middle part
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;  // clamped to 0..1 when drawn
    bool fillClockwise = true;

    static void Describe(Fields& f);

    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite = std::move(s);
        SetDirty();
    }
    void SetFillAmount(float f);
    // Sizes the rectangle to the sprite's size in canvas units.
    void SetNativeSize();

    const Texture2D* MainTexture() const override;
    void BuildMesh(MeshBuilder& mesh) override;
    Vector2 PreferredSize() const override;

protected:
    bool MeshInputsChanged() override;

private:
    struct Inputs {
        const Sprite* sprite = nullptr;
        Rect spriteRect;
        const Texture2D* texture = nullptr;
        ImageType type = ImageType::Simple;  // "imageType" in layouts ("type" names the component)
        bool preserveAspect = false, coverAspect = false, fillCenter = true, fillClockwise = true;
        FillMethod fillMethod = FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 1;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs CurrentInputs() const;
    Rect DrawnRect() const;
    // Narrows the texture coordinates so that the sprite covers `r` with its own aspect.
    void CropToCover(const Rect& r, Vector2& uv0, Vector2& uv1) const;
    void BuildSimple(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const;
    void BuildSliced(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const;
    void BuildFilled(MeshBuilder& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color32 c) const;

    Inputs built_;
};

}  // namespace platform
