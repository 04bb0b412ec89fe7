// A scrollbar: a value 0..1 (where the visible part sits) and a size 0..1 (how much is visible),
// shown by a handle whose anchors span `size` of its parent at `value`. Dragging the handle or
// pressing the track changes the value and calls the value-changed list (with the value as a
// number); a scroll view listens to it and sets it back, so the two stay in step both ways.
#pragma once

#include "platform/core/events.h"
#include "platform/ui/bardirection.h"
#include "platform/ui/selectable.h"

namespace platform {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<SceneObject> handleRect;
    BarDirection direction = BarDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous
    EventList onValueChanged;

    static void Describe(Fields& f);

    float Value() const;
    void SetValue(float v) { Set(v, Notify::Yes); }
    void SetValueWithoutNotify(float v) { Set(v, Notify::No); }
    float Size() const { return size_; }
    void SetSize(float s);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    void Set(float v, Notify notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool MayDrag(const PointerEventData& e) const;

    float value_ = 0;
    float size_ = 0.2f;
    Vector2 offset_{0, 0};
};

}  // namespace platform
