// A value between a minimum and a maximum (optionally whole numbers) that a pointer sets by pressing
// or dragging along the slider: the fill rectangle grows to the value and the handle sits at it.
// Its value-changed list hears the new value (as a number) whenever it changes. The fill and handle
// are moved through their anchors inside their parents, so their parents set the slider's track.
#pragma once

#include "platform/core/events.h"
#include "platform/ui/bardirection.h"
#include "platform/ui/selectable.h"

namespace platform {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<SceneObject> fillRect;
    Ref<SceneObject> handleRect;
    BarDirection direction = BarDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    EventList onValueChanged;

    static void Describe(Fields& f);

    float Value() const { return value_; }
    void SetValue(float v) { Set(v, Notify::Yes); }
    void SetValueWithoutNotify(float v) { Set(v, Notify::No); }
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    void Set(float v, Notify notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    SceneObject* ClickRect() const;

    float value_ = 0;
    Vector2 offset_{0, 0};
};

}  // namespace platform
