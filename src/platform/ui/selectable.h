// The base of the widgets a pointer works (buttons, toggles, sliders, scrollbars): whether it is
// interactable, the state the pointer puts it in (normal, highlighted under a hovering mouse, pressed,
// disabled), and the colour tint each state gives its target graphic, faded over a short time. The
// tint multiplies the graphic's own colour at draw time (Graphic::Tint), so colour tweens of the
// graphic and the feedback here do not fight. Subclasses add what a click or drag does.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/pointerevents.h"

namespace platform {

class Fields;

// Whether a change of value calls the widget's value-changed list.
enum class Notify { Yes, No };

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    // The fields every selectable shares, for the subclasses' Describe.
    static void DescribeSelectable(Fields& f);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    SelectionState CurrentState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    // Applies the tint of the current state (at once, or starting a fade).
    void EvaluateTransition(bool instant);

private:
    Color StateColor(SelectionState s) const;

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    Color fadeFrom_{1, 1, 1, 1};
    Color fadeTo_{1, 1, 1, 1};
    float fadeElapsed_ = 0;
    bool fading_ = false;
    SelectionState lastState_ = SelectionState::Normal;
};

}  // namespace platform
