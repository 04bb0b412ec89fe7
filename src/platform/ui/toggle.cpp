/*
 * Holds a switch's on/off state and keeps it in step with its group, its graphic and its
 * listeners. Every change goes through Set, which stores the state, lets the group react, updates
 * the graphic and reports last. The toggle is registered with its group only while enabled, so the
 * group's rules do not reach a disabled toggle.
 */
#include "platform/ui/toggle.h"

#include "platform/core/layout.h"
#include "platform/ui/togglegroup.h"

namespace platform {

void Toggle::Describe(Fields& f) {
    DescribeSelectable(f);
    f.Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

// Leaves the old group before group_ is overwritten. A disabled toggle only remembers the new
// group, and OnEnable registers it later. One that arrives switched on turns the new group's
// others off.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

// Setting the state it already has does nothing and reports nothing. The new state is stored
// before the group is asked, because the other toggles' own Set calls look at AnyTogglesOn: they
// may go off only since this one already counts as on.
void Toggle::Set(bool on, Notify notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // Switching the group's only "on" toggle off is refused unless the group allows it: it
        // stays on (and reports so).
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify == Notify::Yes) onValueChanged.Invoke(isOn_);
}

// Only the tint's alpha changes, so the graphic keeps its colour; at alpha 0 the layer skips
// drawing it.
void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) {
        Color t = g->Tint();
        t.a = isOn_ ? 1.0f : 0.0f;
        g->SetTint(t);
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace platform
