// The settings side menu ("LeftSettingsMenu"): a column of buttons stacked on the settings button
// that fans out downwards when it is pressed and folds back when it is pressed again, when its close
// button is pressed, or when the screen's back or rate-us button asks. It wires the help and rate-us
// children too; the sound child is ButtonSound's own. Buttons of the screen that the open column
// would reach are shrunk away while it is open. Relies on tweens, the UI button and layout
// maths, and GameController for the popups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/tween.h"

namespace platform {
class Button;
class Fields;
}  // namespace platform

namespace huebloom {

class LeftSettingMenuAnimator : public platform::Component {
public:
    // A child is recognised by its name: "Button_" + the enumerator's name.
    enum class SettingButtons : int32_t { Close = 0, Help = 1, Setting = 2, Sound = 3, RateUs = 4 };
    static std::string ButtonName(SettingButtons button);

    static constexpr float kTweenSeconds = 0.2f;
    // The first child's width on screens narrower than kWideScreenPixels, and on wider ones.
    static constexpr float kNarrowWidth = 1400;
    static constexpr float kWideWidth = 1650;
    static constexpr int kWideScreenPixels = 2000;

    // Every child, the last one first.
    std::vector<platform::Ref<platform::SceneObject>> buttonList;
    float moveDistanceInY = 150;
    bool flag = false;  // open
    std::vector<platform::TweenHandle> tweeners;
    platform::Ref<platform::Button> closeButton;
    // Buttons of the screen that the open column would lie on or next to (the share-app heart under
    // its close button on short screens): they shrink away while the menu is open.
    std::vector<platform::Ref<platform::SceneObject>> coveredWhileOpen;

    void OnSettingButtonClick();
    void SetToInitPosition();

    static float FirstChildWidthFor(int screenWidthPixels);

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ApplyFirstChildWidth();
    platform::Button* ChildButton(SettingButtons which) const;
    void MoveTo(platform::SceneObject* button, float y);
    void ScaleCovered(float scale);

    int widthForScreen_ = -1;  // the screen width the first child's width was chosen for
};

}  // namespace huebloom
