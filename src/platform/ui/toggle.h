// An on/off switch: a click flips it, its graphic (a check mark) shows while it is on, and its
// value-changed list hears the new state (as a flag). In a toggle group at most one is on, and
// without "allow switch off" exactly one: turning one on turns the group's other one off first, so
// the toggle switched off reports its change before the one switched on. Setting the state from code
// goes through SetIsOn and behaves the same.
#pragma once

#include "platform/core/events.h"
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // shown while on
    EventList onValueChanged;

    static void Describe(Fields& f);

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, Notify::Yes); }
    void SetIsOnWithoutNotify(bool on) { Set(on, Notify::No); }

    ToggleGroup* Group() const { return group_.Get(); }
    // Moves the toggle to another group (null: none), registering it there while it is enabled.
    void SetGroup(ToggleGroup* group);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Set(bool on, Notify notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace platform
