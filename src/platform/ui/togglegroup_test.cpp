/*
 * Drives a group of three toggles, by direct calls and by taps, and compares what their listeners
 * heard with the states they end in. Each listener appends its toggle's name and new state to one
 * shared list, so the order of entries is the order of the reports. MakeGroup must come first in
 * each test, as it fills the pointers the rest relies on.
 */
#include "platform/ui/togglegroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

class ToggleGroupTest : public uitest::UiTest {
protected:
    void MakeGroup(bool allowSwitchOff) {
        SceneObject* g = Box("Palette", canvas, 0, 0, 600, 100);
        group = g->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            // Boxes are 180 wide and start 200 apart: A spans x 0 to 180, B 200 to 380, C 400 to
            // 580. A tap at x 90 therefore lands on A and one at 290 on B.
            SceneObject* o = ImageBox(name, g, 200.0f * i, 0, 200.0f * i + 180, 100);
            auto* t = o->AddComponent<Toggle>();
            t->SetGroup(group);
            t->onValueChanged.AddListener(
                [this, name](const EventArg& a) { reports.push_back(name + (std::get<bool>(a) ? " on" : " off")); });
            toggles.push_back(t);
        }
        // One step lets the group start; reports from that are then dropped, so a test sees only
        // the changes it causes.
        Step();
        reports.clear();
    }
    std::string Reports() const {
        std::string s;
        for (const auto& r : reports) s += r + "; ";
        return s;
    }
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> reports;
};

TEST_F(ToggleGroupTest, TheToggleSwitchedOffReportsBeforeTheOneSwitchedOn) {
    MakeGroup(false);
    // The group's start turned the first toggle on: exactly one is on.
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);

    toggles[2]->SetIsOn(true);
    EXPECT_EQ(Reports(), "A off; C on; ");
    EXPECT_FALSE(toggles[0]->IsOn());

    // The same through a tap on B.
    reports.clear();
    Tap({290, 50});
    EXPECT_EQ(Reports(), "C off; B on; ");
    ASSERT_EQ(group->ActiveToggles().size(), 1u);
    EXPECT_EQ(group->ActiveToggles()[0], toggles[1]);
}

TEST_F(ToggleGroupTest, TheOnlyToggleOnStaysOnUnlessSwitchingOffIsAllowed) {
    MakeGroup(false);
    // The state stays on, yet the listener is still called once, with the unchanged value.
    Tap({90, 50});  // A is on; tapping it again
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_EQ(Reports(), "A on; ");

    reports.clear();
    group->allowSwitchOff = true;
    Tap({90, 50});
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(Reports(), "A off; ");
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, WithoutNotifyChangesStateSilentlyAndGraphicFollowsState) {
    // Switching off is allowed, so no toggle is on at the start and B can later be turned off
    // again.
    MakeGroup(true);
    // The image on B's own object serves as its check mark, and its tint's alpha shows whether it
    // is visible.
    auto* check = toggles[1]->Owner()->GetComponent<Image>();
    toggles[1]->graphic = check;
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(reports.empty()) << Reports();
    EXPECT_FALSE(toggles[0]->IsOn()) << "the group still keeps one on";
    EXPECT_EQ(check->Tint().a, 1.0f);
    toggles[1]->SetIsOn(false);
    EXPECT_EQ(check->Tint().a, 0.0f);
}

TEST_F(ToggleGroupTest, ADisabledToggleLeavesTheGroup) {
    MakeGroup(false);
    // Deactivating A takes it off the list but leaves it on, so turning B on produces a single
    // report.
    toggles[0]->Owner()->SetActive(false);
    EXPECT_EQ(group->Toggles().size(), 2u);
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->IsOn()) << "a toggle outside the group is not switched off";
    EXPECT_EQ(Reports(), "B on; ");
}

}  // namespace
}  // namespace platform
