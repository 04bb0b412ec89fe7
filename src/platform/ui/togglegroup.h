// Keeps at most one of its toggles on (exactly one unless switching off is allowed). Toggles name
// their group and register with it while they are enabled, in the order they were enabled; the
// group's own start makes the state valid (turns the first toggle on when none is, or all but the
// first of several off).
#pragma once

#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/toggle.h"

namespace platform {

class Fields;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    static void Describe(Fields& f);

    // Called by a toggle that turned on: every other toggle of the group turns off (reporting its
    // change unless told not to).
    void NotifyToggleOn(Toggle* toggle, Notify notify = Notify::Yes);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // the ones that are on, in registration order
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(Notify notify = Notify::Yes);
    void TurnAllOff() { SetAllTogglesOff(Notify::Yes); }  // bindable form
    void EnsureValidState();
    const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }

    void OnEnable() override;
    void OnStart() override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform
