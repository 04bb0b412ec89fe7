/*
 * Drives the side menu of the real main menu scene in a headless app: the tests open the scene,
 * press buttons by name, move the app's clock forward and read back positions, flags and sizes.
 * Open must come first, since it fills app, controller and menu, which the other helpers use. An
 * ASSERT inside Open returns from Open alone, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to
 * stop when it fails.
 */
#include "shell/LeftSettingMenuAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/layout.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/uilayout.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::testing::HeadlessApp;
using platform::testing::HeadlessOptions;

// The side menu of the real main menu, on a screen of the given size.
class SideMenuTest : public ::testing::Test {
protected:
    void Open(int width = 1280, int height = 720) {
        testing::RegisterEverything();
        testing::ResetShellState();
        HeadlessOptions o;
        o.width = width;
        o.height = height;
        app = std::make_unique<HeadlessApp>(o);
        ASSERT_TRUE(app->Ok());
        // Made before the first Step because MainMenuController reads GameController::Instance as
        // it starts and logs an error when there is none.
        controller = testing::MakeGameController();
        GlobalVariables::currentScene = {"2.MainMenu"};
        app->LoadScene("2.MainMenu");
        app->Step();  // start-up
        menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->Owner()->ChildCount(), 5);
    }
    platform::SceneObject* Child(const std::string& name) { return menu->Owner()->FindChild(name); }
    void Press(const std::string& name) {
        platform::SceneObject* o = Child(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<platform::Button>()->Press();
    }
    // Each child's anchored y, in hierarchy order.
    std::vector<float> Positions() {
        std::vector<float> y;
        for (platform::SceneObject* c : menu->Owner()->Children()) y.push_back(c->Rect()->anchoredPosition.y);
        return y;
    }
    bool CloseShown() { return Child("Button_Close")->ActiveSelf(); }

    std::unique_ptr<HeadlessApp> app;
    GameController* controller = nullptr;
    LeftSettingMenuAnimator* menu = nullptr;
};

// When open, child i of the five rests at -(4 - i) * 150: Close (0) at -600, Sound (2) at -300,
// Setting (4) at 0. The menu is opened twice so that both the settings button and the close button
// get to fold it.
TEST_F(SideMenuTest, FiveChildrenFanOutLastFirstAndFoldBackEitherWay) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<float> folded{0, 0, 0, 0, 0};
    // Hierarchy order Close, RateUs, Sound, Help, Setting: the last child stays, the first goes furthest.
    const std::vector<float> open{-600, -450, -300, -150, 0};
    EXPECT_EQ(Positions(), folded);
    EXPECT_FALSE(CloseShown()) << "every screen starts with the menu closed";
    EXPECT_FALSE(menu->flag);
    ASSERT_EQ(menu->buttonList.size(), 5u);
    EXPECT_EQ(menu->buttonList.front()->name, "Button_Setting") << "the list starts with the last child";

    Press("Button_Setting");
    app->RunFor(0.1f);
    // Half of the slide; only bounds are checked, so the test does not depend on the easing curve.
    std::vector<float> halfway = Positions();
    EXPECT_LT(halfway[0], 0.0f);
    EXPECT_GT(halfway[0], -600.0f) << "the buttons slide over 0.2 s";
    // Now 0.25 s in all, past the 0.2 s slide, so the positions must equal the end values exactly.
    app->RunFor(0.15f);
    EXPECT_EQ(Positions(), open);
    EXPECT_TRUE(menu->flag);
    EXPECT_TRUE(CloseShown());

    Press("Button_Setting");  // the settings button again folds it
    app->RunFor(0.25f);
    EXPECT_EQ(Positions(), folded);
    EXPECT_FALSE(CloseShown());
    EXPECT_FALSE(menu->flag);

    Press("Button_Setting");
    app->RunFor(0.25f);
    ASSERT_EQ(Positions(), open);
    Press("Button_Close");
    app->RunFor(0.25f);
    EXPECT_EQ(Positions(), folded) << "the close button folds it too";
    EXPECT_FALSE(CloseShown());
}

// 1999 and 2000 share the height 1125, so the pair shows the screen's width making the switch from
// 1400 to 1650, and that 2000 itself already counts as wide.
TEST_F(SideMenuTest, TheFirstChildIsNarrowerOnScreensUnderTwoThousandPixels) {
    struct Case {
        int width, height;
        float expected;
    } cases[] = {{1080, 1920, 1400}, {1280, 720, 1400}, {1999, 1125, 1400}, {2000, 1125, 1650}, {2160, 1080, 1650}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(c.width, c.height));
        platform::SceneObject* first = menu->Owner()->Child(0);
        const float height = platform::UiLayout::LocalRect(first).height;
        EXPECT_FLOAT_EQ(platform::UiLayout::LocalRect(first).width, c.expected)
            << "screen " << c.width << " x " << c.height << " pixels";
        EXPECT_FLOAT_EQ(height, 1400) << "the height stays as laid out, screen " << c.width;
        // make_unique builds the new app before the assignment drops the old one, so without this
        // reset two apps would exist together during the next Open.
        app.reset();
    }

    // A window resized across the line changes the width too.
    ASSERT_NO_FATAL_FAILURE(Open(1280, 720));
    // The scene is not loaded again: a single Step after the resize must be enough for the menu to
    // pick the new width.
    platform::Screen::SetSize(2160, 1080);
    app->Step();
    EXPECT_FLOAT_EQ(platform::UiLayout::LocalRect(menu->Owner()->Child(0)).width, 1650);
    platform::Screen::SetSize(1280, 720);
    app->Step();
    EXPECT_FLOAT_EQ(platform::UiLayout::LocalRect(menu->Owner()->Child(0)).width, 1400);
}

TEST_F(SideMenuTest, HelpAndRateUsOpenTheirPopUpsAndLeaveTheMenuOpen) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Press("Button_Setting");
    app->RunFor(0.25f);
    Press("Button_Help");
    app->Step(2);
    EXPECT_NE(platform::FindObject("HelpPopUp"), nullptr);
    EXPECT_TRUE(menu->flag) << "help does not close the menu";

    // Emptied first so that "Setting" below has to come from this press.
    GlobalVariables::rateUsOpen.clear();
    Press("Button_RateUs");
    app->Step(2);
    EXPECT_NE(platform::FindObject("RateUsPopUp"), nullptr);
    EXPECT_EQ(GlobalVariables::rateUsOpen, "Setting");
    EXPECT_TRUE(menu->flag) << "rate-us in the menu does not close the menu";
}

// On a 20:9 phone the open column reaches down to the share-app heart: the heart shrinks away while
// the menu is open (so the column's close button does not read as one more item beside it) and comes
// back when it folds.
TEST_F(SideMenuTest, TheButtonsUnderTheOpenColumnShrinkAwayUntilItFolds) {
    ASSERT_NO_FATAL_FAILURE(Open(2400, 1080));
    app->RunFor(2.2f);
    platform::SceneObject* heart = platform::FindObject("Button_ShareApp");
    ASSERT_NE(heart, nullptr);
    ASSERT_EQ(menu->coveredWhileOpen.size(), 2u) << "the layout names the buttons under the column";
    menu->OnSettingButtonClick();
    app->RunFor(0.3f);
    EXPECT_FLOAT_EQ(heart->transform.localScale.x, 0.0f);
    Press("Button_Close");
    app->RunFor(0.3f);
    EXPECT_FLOAT_EQ(heart->transform.localScale.x, 1.0f) << "back when the menu folds";
}

TEST_F(SideMenuTest, LeavingTheScreenMidSlideStopsItsTweens) {
    ASSERT_NO_FATAL_FAILURE(Open());
    Press("Button_Setting");
    app->Step(2);
    // Copied before the menu is destroyed, since its own list goes with it; the handles can then
    // still be asked. The check for an empty list keeps the loop at the end from passing without
    // testing anything.
    std::vector<platform::TweenHandle> running = menu->tweeners;
    ASSERT_FALSE(running.empty());
    platform::Destroy(menu->Owner());
    app->Step();
    for (const auto& t : running) EXPECT_FALSE(t.IsRunning());
}

}  // namespace
}  // namespace huebloom
