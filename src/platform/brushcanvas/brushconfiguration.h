// A brush configuration of the brush canvas: which brush, its colour and its size (radius in canvas
// pixels, kept within the brush's range), placed on a screen object so that the palette, the brush
// buttons and the size slider all change the one the painting input uses. What the preset brings
// (spacing, texture, dynamics) comes with the brush. Plain data; brushengine.h applies it.
#pragma once

#include <string>

#include "platform/brushcanvas/brushpreset.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class Fields;

class BrushConfiguration : public Component {
public:
    std::string brush = "Pencil";  // a BrushKind name
    Color color{0.9f, 0.2f, 0.3f, 1};
    float size = 0;  // 0: the brush's default size

    static void Describe(Fields& f);

    BrushKind Kind() const;
    // Chooses a brush; its size becomes that brush's default.
    void SetBrush(BrushKind kind);
    // The radius the line is drawn with, within the brush's range.
    float Radius() const;
    // A slider position 0..1 across the brush's size range, and back.
    void SetSizeFraction(float fraction);
    float SizeFraction() const;
};

}  // namespace platform
