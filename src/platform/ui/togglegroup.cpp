/*
 * Keeps toggles consistent by switching them through their own setters, whose change handlers can
 * call back into the group. Loops that call those setters therefore walk a copy or a separate
 * list, while registering and unregistering edit the shared one. Enabling and starting run the
 * same repair pass.
 */
#include "platform/ui/togglegroup.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/ui/toggle.h"

namespace platform {

void ToggleGroup::Describe(Fields& f) {
    f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff).Method("SetAllTogglesOff", &ToggleGroup::TurnAllOff);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // A repeated registration keeps the toggle's first place, which decides who counts as first
    // below.
    for (const auto& t : toggles_)
        if (t.Get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // References that have become empty are dropped along the way.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, Notify notify) {
    // A copy: the toggles' handlers may change the group.
    auto toggles = toggles_;
    for (const Ref<Toggle>& r : toggles) {
        Toggle* t = r.Get();
        if (!t || t == toggle) continue;
        if (notify == Notify::Yes) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->IsOn()) out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(Notify notify) {
    const bool old = allowSwitchOff;
    // Switching off is allowed meanwhile, so that the last toggle can go off too; the restored
    // setting does not turn one back on.
    allowSwitchOff = true;
    auto toggles = toggles_;
    for (const auto& r : toggles)
        if (Toggle* t = r.Get()) {
            if (notify == Notify::Yes) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    // Empty references must go first: the front entry is used below without a null check.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        Toggle* first = toggles_.front().Get();
        first->SetIsOn(true);
        NotifyToggleOn(first);
    }
    // Read afresh, since the step above may have changed who is on. With A and C on, A stays and C
    // goes off.
    auto active = ActiveToggles();
    if (active.size() > 1) {
        Toggle* first = active.front();
        for (Toggle* t : active)
            if (t != first) t->SetIsOn(false);
    }
}

void ToggleGroup::OnEnable() { EnsureValidState(); }
void ToggleGroup::OnStart() { EnsureValidState(); }

}  // namespace platform
