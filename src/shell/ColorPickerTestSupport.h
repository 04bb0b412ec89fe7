// Test-only helpers for the colour picker on any painting screen: finger taps on UI objects by path,
// the palette entries rung, opening the picker from the palette's button, choosing on its square and
// closing it. Included by *_test.cpp only. Relies on the picker popup's template names and platform/testing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/hsvpicker.h"
#include "platform/ui/toggle.h"
#include "platform/ui/uilayout.h"
#include "shell/PopUp.h"

namespace huebloom::testing {

// An object by a path of names whose first is found by name anywhere (active); null when absent.
inline platform::SceneObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    platform::SceneObject* first = platform::FindObject(path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    platform::SceneObject* found = first->FindChild(path.substr(slash + 1));
    return found && found->ActiveInHierarchy() ? found : nullptr;
}

// The screen point (engine pixels) at a fraction of a UI object's rectangle.
inline platform::Vector2 ScreenAt(const std::string& path, platform::Vector2 fraction = {0.5f, 0.5f}) {
    platform::SceneObject* object = Find(path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {0, 0};
    const auto c = platform::UiLayout::WorldCorners(object);
    const platform::Vector3 p = c[0] + (c[3] - c[0]) * fraction.x + (c[1] - c[0]) * fraction.y;
    return {p.x, p.y};
}

// The entries of a palette list (by path) whose toggles are on: the swatches it rings.
inline std::vector<int> RingedEntries(const std::string& list) {
    std::vector<int> on;
    platform::SceneObject* entries = Find(list);
    for (int i = 0; entries && i < entries->ChildCount(); ++i)
        if (auto* t = entries->Child(i)->GetComponent<platform::Toggle>(); t && t->IsOn()) on.push_back(i);
    return on;
}

inline void FingerTap(platform::testing::HeadlessApp& app, platform::Vector2 at) {
    platform::Input::InjectTouchDown(0, at);
    app.Step();
    platform::Input::InjectTouchUp(0);
    app.Step(2);
}

inline void TapUi(platform::testing::HeadlessApp& app, const std::string& path, platform::Vector2 fraction = {0.5f, 0.5f}) {
    FingerTap(app, ScreenAt(path, fraction));
}

inline constexpr const char* kPickerPath = "Canvas/ColorPickerPopUp";

// From the palette's button, then past the panel's opening animation.
inline void OpenPicker(platform::testing::HeadlessApp& app, const std::string& buttonPath) {
    TapUi(app, buttonPath);
    app.RunFor(0.4f);
    ASSERT_NE(Find(kPickerPath), nullptr) << "the picker did not open";
}

// A tap on the square at (saturation, brightness); the colour the picker then holds.
inline platform::Color ChooseOnSquare(platform::testing::HeadlessApp& app, platform::Vector2 sv) {
    TapUi(app, std::string(kPickerPath) + "/Panel/Picker/Square", sv);
    auto* picker = Find(std::string(kPickerPath) + "/Panel/Picker")->GetComponent<platform::HsvPicker>();
    return picker->Value();
}

inline void ClosePicker(platform::testing::HeadlessApp& app) {
    TapUi(app, std::string(kPickerPath) + "/Panel/Button_Close");
    app.RunFor(PopUp::kCloseSeconds + 0.1f);
    EXPECT_EQ(Find(kPickerPath), nullptr) << "the picker did not close";
}

// Eyedropper on, then a tap at a screen point.
inline void PickFromPage(platform::testing::HeadlessApp& app, platform::Vector2 at) {
    TapUi(app, std::string(kPickerPath) + "/Panel/Button_Eyedropper");
    FingerTap(app, at);
}

}  // namespace huebloom::testing
