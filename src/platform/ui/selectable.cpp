/*
 * Reduces the interactable flag and the pointer's press and hover to one state, and shows that
 * state as a tint on the target graphic. The pointer handlers record what happened and call
 * EvaluateTransition, which sets the tint at once or stores the two ends of a fade. OnUpdate then
 * advances the fade, and starts a new one when the state no longer matches lastState_.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/core/time.h"

namespace platform {

void Selectable::DescribeSelectable(Fields& f) {
    f.Field("interactable", &Selectable::interactable)
        .Enum("transition", &Selectable::transition, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}})
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("colorMultiplier", &Selectable::colorMultiplier)
        .Field("fadeDuration", &Selectable::fadeDuration);
}

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateTransition(true); }

// Clears the pointer flags so that the next enable does not start out pressed or highlighted.
// White leaves the graphic's own colour unchanged, since the tint multiplies it.
void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
    fading_ = false;
}

// The order is the priority: disabled hides a press, and a press hides a hover. A press whose
// pointer has left stays Pressed until the button is released.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState s) const {
    Color c = normalColor;
    switch (s) {
        case SelectionState::Normal: c = normalColor; break;
        case SelectionState::Highlighted: c = highlightedColor; break;
        case SelectionState::Pressed: c = pressedColor; break;
        case SelectionState::Disabled: c = disabledColor; break;
    }
    // The multiplier scales alpha too: at 2, the default disabled alpha of 0.5 becomes 1.
    return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

void Selectable::EvaluateTransition(bool instant) {
    // Recorded before the early return, so that without a graphic OnUpdate does not find a changed
    // state on each frame.
    lastState_ = CurrentState();
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    const Color to = StateColor(lastState_);
    if (instant || fadeDuration <= 0) {
        g->SetTint(to);
        fading_ = false;
        return;
    }
    // Starts from the tint shown now, so a fade interrupted halfway turns to its new colour
    // without a jump.
    fadeFrom_ = g->Tint();
    fadeTo_ = to;
    fadeElapsed_ = 0;
    fading_ = true;
}

void Selectable::OnUpdate() {
    // Interactable is a plain field that code flips at will; the state is re-read every frame.
    if (CurrentState() != lastState_) EvaluateTransition(false);
    if (!fading_) return;
    Graphic* g = targetGraphic.Get();
    if (!g) {
        fading_ = false;
        return;
    }
    fadeElapsed_ += Time::deltaTime();
    const float t = std::clamp(fadeElapsed_ / fadeDuration, 0.0f, 1.0f);
    g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1) fading_ = false;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    pointerDown_ = true;
    EvaluateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != MouseButton::Left) return;
    pointerDown_ = false;
    EvaluateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateTransition(false);
}

}  // namespace platform
