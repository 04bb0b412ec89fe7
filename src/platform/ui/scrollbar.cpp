/*
 * Converts both ways between a number and the anchors of a handle inside its track. A track press
 * or a drag works out a new number in local coordinates and passes it to Set, which stores it,
 * redraws the handle and may call the listeners. Dragging relies on OnBeginDrag having recorded in
 * offset_ where the handle was gripped. The stored number may lie outside 0..1 and between steps:
 * it is rounded when read and clamped when drawn.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/layout.h"
#include "platform/ui/uilayer.h"
#include "platform/ui/uilayout.h"

namespace platform {

void Scrollbar::Describe(Fields& f) {
    DescribeSelectable(f);
    f.Field("handleRect", &Scrollbar::handleRect)
        .Enum("direction", &Scrollbar::direction, BarDirectionNames())
        .Field("value", &Scrollbar::value_)
        .Field("size", &Scrollbar::size_)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Method("SetValue", &Scrollbar::SetValue);
}

float Scrollbar::Value() const {
    float v = value_;
    // With 5 steps the possible values are quarters: a stored 0.3 reads as round(1.2) / 4 = 0.25.
    // A single step would divide by zero, hence the test.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return v;
}

void Scrollbar::Set(float v, Notify notify) {
    const float before = Value();
    value_ = v;
    // Compares the stepped values, so a drag within one step stores its raw value without calling
    // the listeners.
    if (before == Value()) {
        UpdateVisuals();
        return;
    }
    UpdateVisuals();
    if (notify == Notify::Yes) onValueChanged.Invoke(static_cast<double>(Value()));
}

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// The handle spans `size` of its parent; the rest of the track is where `value` moves it.
void Scrollbar::UpdateVisuals() {
    SceneObject* handle = handleRect.Get();
    if (!handle || !handle->Rect()) return;
    UiRect& r = *handle->Rect();
    const int axis = BarAxis(direction);
    // Value 0.5 with size 0.2 gives movement 0.4 and anchors 0.4 to 0.6; on a reversed bar, value
    // 0 gives 0.8 to 1.
    const float movement = std::clamp(Value(), 0.0f, 1.0f) * (1 - size_);
    r.anchorMin = Vector2(0, 0);
    r.anchorMax = Vector2(1, 1);
    if (BarReversed(direction)) {
        r.anchorMin[axis] = 1 - movement - size_;
        r.anchorMax[axis] = 1 - movement;
    } else {
        r.anchorMin[axis] = movement;
        r.anchorMax[axis] = movement + size_;
    }
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return IsActiveAndEnabled() && IsInteractable() && e.button == MouseButton::Left;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // A press on the track beside the handle moves one page (the handle's size) towards it.
    SceneObject* handle = handleRect.Get();
    UiLayer* layer = UiLayer::Of(Owner());
    if (!handle || !layer) return;
    auto p = layer->ScreenToLocal(handle, e.position);
    const Rect hr = UiLayout::LocalRect(handle);
    if (!p || hr.Contains(*p)) return;
    const int axis = BarAxis(direction);
    const float along = (*p)[axis] < hr.Min()[axis] ? -1.0f : 1.0f;
    const float step = BarReversed(direction) ? -along : along;
    SetValue(std::clamp(Value() + step * size_, 0.0f, 1.0f));
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    // Stays zero when the press missed the handle, which then centres itself under the pointer.
    offset_ = Vector2(0);
    SceneObject* handle = handleRect.Get();
    UiLayer* layer = UiLayer::Of(Owner());
    if (!handle || !layer) return;
    const Rect hr = UiLayout::LocalRect(handle);
    if (auto p = layer->ScreenToLocal(handle, e.pressPosition); p && hr.Contains(*p)) offset_ = *p - hr.Center();
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    SceneObject* handle = handleRect.Get();
    SceneObject* track = handle ? handle->Parent() : nullptr;
    UiLayer* layer = UiLayer::Of(Owner());
    if (!track || !track->Rect() || !layer) return;
    const Rect tr = UiLayout::LocalRect(track);
    auto p = layer->ScreenToLocal(track, e.position);
    if (!p) return;
    const int axis = BarAxis(direction);
    const Rect hr = UiLayout::LocalRect(handle);
    // Where the handle's lower corner would be, measured from the track's lower corner.
    const Vector2 centre = *p - offset_ - tr.Min();
    // For a track 200 long, size 0.2, a handle 40 long and a pointer 100 along with no offset, the
    // corner is 80 of a remaining 160: value 0.5.
    const float corner = centre[axis] - hr.Size()[axis] * 0.5f;
    const float remaining = tr.Size()[axis] * (1 - size_);
    // A handle that fills its track has nowhere to go, and the division below needs a positive
    // length.
    if (remaining <= 0) return;
    const float v = std::clamp(corner / remaining, 0.0f, 1.0f);
    SetValue(BarReversed(direction) ? 1 - v : v);
}

}  // namespace platform
