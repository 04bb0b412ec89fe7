/*
 * Keeps a value within its range and converts between it, a 0 to 1 fraction and a place along the
 * track. A press or drag goes through UpdateDrag to SetNormalizedValue and on to Set, which
 * clamps, stores, moves the fill and handle, and then tells the listeners. The grip offset taken
 * on a press holds for the drags that follow it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {

void Slider::Describe(Fields& f) {
    DescribeSelectable(f);
    f.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Enum("direction", &Slider::direction, BarDirectionNames())
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

// std::clamp needs its lower bound first, so the ends are sorted and minValue may be the larger
// one.
float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// An empty range gives 0 instead of dividing by zero. A range that runs downwards works as well:
// from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
float Slider::NormalizedValue() const {
    if (minValue == maxValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Set(float v, Notify notify) {
    const float clamped = ClampValue(v);
    // The visuals are refreshed even when the value stays, because the range or direction may have
    // changed around it.
    if (clamped == value_) {
        UpdateVisuals();
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    // Called last, so a listener that reads the slider sees the new value and the moved handle.
    if (notify == Notify::Yes) onValueChanged.Invoke(static_cast<double>(value_));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value set through the fields into range without telling the listeners.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = BarAxis(direction);
    const bool reverse = BarReversed(direction);
    const float n = NormalizedValue();
    if (SceneObject* fill = fillRect.Get(); fill && fill->Rect()) {
        UiRect& r = *fill->Rect();
        // Both anchors go back to the full parent first, so what an earlier value or direction
        // left behind is gone and the other axis stays stretched.
        r.anchorMin = Vector2(0, 0);
        r.anchorMax = Vector2(1, 1);
        // A filled image shows the value by its fill; anything else by its anchors.
        Image* image = fill->GetComponent<Image>();
        // With n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. A filled image keeps
        // the full anchors.
        if (image && image->type == ImageType::Filled) image->SetFillAmount(n);
        else if (reverse) r.anchorMin[axis] = 1 - n;
        else r.anchorMax[axis] = n;
    }
    if (SceneObject* handle = handleRect.Get(); handle && handle->Rect()) {
        UiRect& r = *handle->Rect();
        r.anchorMin = Vector2(0, 0);
        r.anchorMax = Vector2(1, 1);
        r.anchorMin[axis] = r.anchorMax[axis] = reverse ? 1 - n : n;
    }
}

// The track is the handle's parent, or the fill's parent when there is no handle to go by.
SceneObject* Slider::ClickRect() const {
    if (SceneObject* h = handleRect.Get(); h && h->Parent()) return h->Parent();
    if (SceneObject* f = fillRect.Get(); f && f->Parent()) return f->Parent();
    return nullptr;
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    Selectable::OnPointerDown(e);
    offset_ = Vector2(0);
    // Pressing the handle keeps the grip point under the pointer; pressing the track jumps there.
    SceneObject* handle = handleRect.Get();
    UiLayer* layer = UiLayer::Of(Owner());
    if (handle && layer) {
        const Rect hr = UiLayout::LocalRect(handle);
        if (auto p = layer->ScreenToLocal(handle, e.position); p && hr.Contains(*p)) {
            // The grip is measured from the handle's local origin. Returning here leaves the value
            // alone until the pointer drags.
            offset_ = *p;
            return;
        }
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != MouseButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::UpdateDrag(const PointerEventData& e) {
    SceneObject* track = ClickRect();
    UiLayer* layer = UiLayer::Of(Owner());
    if (!track || !layer) return;
    const Rect rect = UiLayout::LocalRect(track);
    const int axis = BarAxis(direction);
    // A track without length would make the division below meaningless.
    if (rect.Size()[axis] <= 0) return;
    auto p = layer->ScreenToLocal(track, e.position);
    if (!p) return;
    // On a 400 wide track, a pointer 100 from the left edge gives 0.25. Had it gripped the handle
    // 10 right of its origin, the result would be 90 / 400 = 0.225.
    const Vector2 cursor = *p - rect.Min() - offset_;
    const float v = std::clamp(cursor[axis] / rect.Size()[axis], 0.0f, 1.0f);
    SetNormalizedValue(BarReversed(direction) ? 1 - v : v);
}

}  // namespace platform
