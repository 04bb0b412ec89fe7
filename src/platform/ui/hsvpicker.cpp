/*
 * Keeps the chosen colour as hue, saturation and brightness in hsv_, and turns presses and drags
 * on two images into changes of it. OnCreate makes both textures, so it has to run before anything
 * repaints the square. A press decides which part is followed; it and later drags go through
 * MoveTo, which asks Fraction for the position, updates hsv_, moves the handles and raises the
 * event. The strip is painted once, while the square is repainted when the hue changes.
 */
#include "platform/ui/hsvpicker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {

void HsvPicker::Describe(Fields& f) {
    f.Field("square", &HsvPicker::square)
        .Field("squareHandle", &HsvPicker::squareHandle)
        .Field("hue", &HsvPicker::hue)
        .Field("hueHandle", &HsvPicker::hueHandle)
        .Field("onValueChanged", &HsvPicker::onValueChanged);
}

// Only the fraction of the hue counts, so 1 gives the same red as 0. Hue 0.25 at full saturation
// and brightness gives h = 1.5, sector 1, f = 0.5 and q = 0.5: the colour (0.5, 1, 0).
Color HsvPicker::FromHsv(const Hsv& hsv, float alpha) {
    const float h = (hsv.h - std::floor(hsv.h)) * 6.0f;
    // A tiny negative hue can round to a full turn, making h exactly 6; the cap keeps it in the
    // last sector, where f = 1 yields red.
    const int sector = std::min(5, static_cast<int>(h));
    const float f = h - static_cast<float>(sector);
    const float v = hsv.v, p = v * (1 - hsv.s), q = v * (1 - hsv.s * f), t = v * (1 - hsv.s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

Hsv HsvPicker::ToHsv(const Color& c) {
    const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    const float d = max - min;
    Hsv out{0, max > 0 ? d / max : 0, max};
    // Greys leave here with hue 0, before the divisions by d.
    if (d <= 0) return out;
    float h;
    if (max == c.r) h = (c.g - c.b) / d;
    else if (max == c.g) h = 2 + (c.b - c.r) / d;
    else h = 4 + (c.r - c.g) / d;
    h /= 6;
    // Reds with more blue than green come out negative: (1, 0, 0.5) gives -0.083, which becomes
    // 0.917.
    out.h = h < 0 ? h + 1 : h;
    return out;
}

void HsvPicker::OnCreate() {
    squareTexture_ = std::make_shared<Texture2D>(kSquareTexels, kSquareTexels);
    squareTexture_->filterMode = FilterMode::Bilinear;
    hueTexture_ = std::make_shared<Texture2D>(1, kHueTexels);
    hueTexture_->filterMode = FilterMode::Bilinear;
    for (int y = 0; y < kHueTexels; ++y)
        hueTexture_->SetPixel(0, y, FromHsv({(static_cast<float>(y) + 0.5f) / kHueTexels, 1, 1}));
    hueTexture_->Apply();
    if (Image* h = hue.Get()) h->SetSprite(Sprite::Create(hueTexture_));
    if (Image* s = square.Get()) s->SetSprite(Sprite::Create(squareTexture_));
    if (!square || !hue) LogError("HsvPicker on '" + Owner()->Path() + "' needs its square and hue images");
    PaintSquare();
    PlaceHandles();
}

Color HsvPicker::Value() const { return FromHsv(hsv_); }

void HsvPicker::SetColor(const Color& color) {
    const Hsv next = ToHsv(color);
    // A grey has no hue of its own: the strip stays where it was.
    const bool hueChanged = next.s > 0 && next.v > 0 && next.h != hsv_.h;
    hsv_ = {hueChanged ? next.h : hsv_.h, next.s, next.v};
    // The square's texels depend on the hue alone; other changes just move the handles.
    if (hueChanged) PaintSquare();
    PlaceHandles();
}

void HsvPicker::PaintSquare() {
    // Dividing by the side less one makes the edge texels exactly 0 and 1, so full saturation and
    // black are both reachable in the picture.
    for (int y = 0; y < kSquareTexels; ++y)
        for (int x = 0; x < kSquareTexels; ++x)
            squareTexture_->SetPixel(
                x, y,
                FromHsv({hsv_.h, static_cast<float>(x) / (kSquareTexels - 1), static_cast<float>(y) / (kSquareTexels - 1)}));
    squareTexture_->Apply();
}

void HsvPicker::PlaceHandles() {
    auto place = [](SceneObject* handle, Vector2 at) {
        if (!handle || !handle->Rect()) return;
        UiRect& r = *handle->Rect();
        r.anchorMin = r.anchorMax = at;
        r.anchoredPosition = {0, 0};
    };
    place(squareHandle.Get(), {hsv_.s, hsv_.v});
    place(hueHandle.Get(), {0.5f, hsv_.h});
}

std::optional<Vector2> HsvPicker::Fraction(SceneObject* part, Vector2 screen) const {
    UiLayer* layer = UiLayer::Of(Owner());
    if (!part || !layer) return std::nullopt;
    const Rect rect = UiLayout::LocalRect(part);
    const auto local = layer->ScreenToLocal(part, screen);
    // An empty rectangle is refused because its sides are divisors below.
    if (!local || rect.width <= 0 || rect.height <= 0) return std::nullopt;
    return Vector2{std::clamp((local->x - rect.x) / rect.width, 0.0f, 1.0f),
                   std::clamp((local->y - rect.y) / rect.height, 0.0f, 1.0f)};
}

void HsvPicker::MoveTo(Part part, Vector2 screen) {
    SceneObject* object = part == Part::Square ? (square ? square->Owner() : nullptr) : (hue ? hue->Owner() : nullptr);
    const auto at = Fraction(object, screen);
    if (!at) return;
    if (part == Part::Square) {
        hsv_.s = at->x;
        hsv_.v = at->y;
    } else {
        // Kept just below a full turn, so that the top of the strip stays red rather than wrapping.
        hsv_.h = std::min(at->y, 0.999f);
        PaintSquare();
    }
    PlaceHandles();
    // Raised last, so listeners already read the new colour; it is raised on each move, even when
    // the clamped position is unchanged.
    onValueChanged.Invoke();
}

void HsvPicker::OnPointerDown(PointerEventData& e) {
    // Cleared first, so that drags after a press outside both parts are ignored. A drag stays with
    // the part it began on, even when it crosses the other.
    dragging_ = Part::None;
    auto inside = [&](Image* image) {
        if (!image) return false;
        UiLayer* layer = UiLayer::Of(Owner());
        const auto local = layer ? layer->ScreenToLocal(image->Owner(), e.position) : std::nullopt;
        return local && UiLayout::LocalRect(image->Owner()).Contains(*local);
    };
    if (inside(square.Get())) dragging_ = Part::Square;
    else if (inside(hue.Get())) dragging_ = Part::Hue;
    if (dragging_ != Part::None) MoveTo(dragging_, e.position);
}

void HsvPicker::OnDrag(PointerEventData& e) {
    if (dragging_ != Part::None) MoveTo(dragging_, e.position);
}

void HsvPicker::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace platform
