// A hue, saturation and brightness picker: a square of saturation (across) and brightness (up) at
// the chosen hue, and a strip of hues (bottom to top) beside it, each with a handle a finger can
// hold. Pressing or dragging on either moves its handle and changes the colour at once, raising
// onValueChanged; SetColor places the handles for a colour without raising it. The square and strip
// are two child images the layout gives it; the picker paints their textures itself. It keeps no
// colour anywhere else. Relies on the UI images, the layer's screen mapping and textures.
#pragma once

#include <memory>

#include "platform/core/events.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/ui/pointerevents.h"

namespace platform {

class Fields;
class Image;
class Texture2D;

struct Hsv {
    float h = 0;  // 0..1, once round the colour circle
    float s = 0;
    float v = 0;
};

class HsvPicker : public Component, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    // Texels of the square's side: it is drawn smoothly (bilinear), so a few dozen suffice.
    static constexpr int kSquareTexels = 48;
    static constexpr int kHueTexels = 192;

    Ref<Image> square;
    Ref<SceneObject> squareHandle;
    Ref<Image> hue;
    Ref<SceneObject> hueHandle;
    EventList onValueChanged;

    static void Describe(Fields& f);
    void OnCreate() override;

    Color Value() const;
    const Hsv& ValueHsv() const { return hsv_; }
    // Quietly: the handles move, no event.
    void SetColor(const Color& color);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    static Color FromHsv(const Hsv& hsv, float alpha = 1);
    static Hsv ToHsv(const Color& color);

private:
    enum class Part { None, Square, Hue };
    // Where a screen point lies across a part's rectangle (0..1 each way, clamped); nothing when the
    // part or its layer is missing.
    std::optional<Vector2> Fraction(SceneObject* part, Vector2 screen) const;
    void MoveTo(Part part, Vector2 screen);
    void PaintSquare();
    void PlaceHandles();

    Hsv hsv_{0, 1, 1};
    Part dragging_ = Part::None;
    std::shared_ptr<Texture2D> squareTexture_;
    std::shared_ptr<Texture2D> hueTexture_;
};

}  // namespace platform
