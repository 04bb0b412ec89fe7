/*
 * Walks through the screens that have a back button and checks what a press does: ask, go straight
 * back, fold the side menu, or nothing. Each case opens a real scene with a prepared scene stack,
 * lets the registration delay pass, presses by button or by key, and then reads the result from
 * the popup, the fader's canvas, the scene stack or the quit count. Tests that open several
 * screens release the app before the next Open.
 */
#include "shell/ButtonExit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/services/share.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/ExitPopUp.h"
#include "shell/LeftSettingMenuAnimator.h"
#include "shell/SceneFader.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

// One screen of the app shown through its real layout, as if the user had walked there: the stack
// and the category are what the walk would have left.
class BackButtonTest : public ::testing::Test {
protected:
    // Call it inside ASSERT_NO_FATAL_FAILURE: a failed ASSERT leaves only this helper, and the
    // test would go on with a null or stale `backButton`. The stack and category are set before
    // the scene loads, so that components starting with it already see the right depth and mode.
    void Open(const std::string& scene, std::vector<std::string> stack, const std::string& category) {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        controller = testing::MakeGameController();
        GlobalVariables::currentScene = std::move(stack);
        GlobalVariables::currentPaintCategory = category;
        app->LoadScene(scene);
        ASSERT_EQ(platform::ActiveSceneName(), scene);
        backButton = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Back");
        ASSERT_NE(backButton, nullptr) << scene << " has a back button named Button_Back";
        ASSERT_NE(backButton->GetComponent<ButtonExit>(), nullptr) << scene;
    }
    // The exit confirmation's question, or nothing when none is open.
    std::optional<std::string> Question() {
        platform::SceneObject* popUp = platform::FindObject("ExitPopUp");
        // A closing popup counts as closed. One that lacks its text gives a placeholder instead of
        // nothing, so that it cannot pass for "no popup".
        if (!popUp || popUp->IsDestroying()) return std::nullopt;
        auto* text = GlobalVariables::FindObjectWithComponent<platform::Text>("Text_Confirmation");
        return text ? text->text : std::string("(no Text_Confirmation)");
    }

    // Declared before `app` and therefore destroyed after it, so the recorder is there for as long
    // as the app runs.
    platform::ShareRecorder share;  // a Yes on the main menu must not end the test program
    std::unique_ptr<platform::testing::HeadlessApp> app;
    GameController* controller = nullptr;
    platform::Button* backButton = nullptr;
};

struct Screen {
    const char* scene;
    std::vector<std::string> stack;
    const char* category;
    const char* question;  // nullptr: straight back to the main menu
};

// The order matters: the delay test picks rows 0 and 2 by index, one that asks and one that goes
// straight back. The splash row has the same depth as the galleries yet expects a question, which
// pins down the category test.
const std::vector<Screen>& EveryScreenWithABackButton() {
    static const std::vector<Screen> screens = {
        {"2.MainMenu", {"2.MainMenu"}, "", "Are you sure to exit from the App?"},
        {"3.DrawingMenu", {"2.MainMenu", "3.DrawingMenu"}, "Brush", nullptr},
        {"3.DrawingMenu", {"2.MainMenu", "3.DrawingMenu"}, "Bucket", nullptr},
        {"3.DrawingMenu", {"2.MainMenu", "3.DrawingMenu"}, "Pixel", nullptr},
        {"7.Splash", {"2.MainMenu", "7.Splash"}, "Splash", "Are you sure to exit from this page?"},
        {"4.Brush", {"2.MainMenu", "3.DrawingMenu", "4.Brush"}, "Brush", "Are you sure to save the Art & exit from this page?"},
        {"5.Bucket",
         {"2.MainMenu", "3.DrawingMenu", "5.Bucket"},
         "Bucket",
         "Are you sure to save the Art & exit from this page?"},
        {"6.Pixel", {"2.MainMenu", "3.DrawingMenu", "6.Pixel"}, "Pixel", "Are you sure to save the Art & exit from this page?"},
    };
    return screens;
}

std::string Describe(const Screen& s) { return std::string(s.scene) + " in '" + s.category + "'"; }

// The two ways back: the screen's button and the device's back key do the same.
struct WayBack {
    const char* how;
    void (*press)(platform::Button& backButton);
};
// Lambdas without captures convert to the plain function pointer in WayBack. The key's entry
// ignores the button it is given, since the key reaches the screen through its own listener.
constexpr WayBack kWaysBack[] = {
    {"the button", [](platform::Button& b) { b.Press(); }},
    {"the back key", [](platform::Button&) { platform::Input::InjectBack(); }},
};

TEST_F(BackButtonTest, ButtonAndBackKeyEachAskOrGoBackAsTheScreensDepthAndModeSay) {
    for (const WayBack& way : kWaysBack) {
        for (const Screen& s : EveryScreenWithABackButton()) {
            ASSERT_NO_FATAL_FAILURE(Open(s.scene, s.stack, s.category));
            const std::string what = Describe(s) + " by " + way.how;
            // Past the 2.1 s after which the button and the key react.
            app->RunFor(2.2f);
            way.press(*backButton);
            app->Step(3);  // the popup is built by a routine and started the frame after
            if (s.question) {
                // The fallback text equals none of the expected questions, so a missing popup
                // fails here with a readable message instead of reading an empty optional.
                EXPECT_EQ(Question().value_or("(no exit confirmation)"), s.question) << what;
                EXPECT_FALSE(SceneFader::canvasObject) << what << ": asks first, moves nowhere";
            } else {
                EXPECT_FALSE(Question()) << what << ": a gallery goes back without asking";
                EXPECT_TRUE(SceneFader::canvasObject) << what;
                // Time for the transition to finish, after which the gallery's entry must be gone
                // from the stack.
                app->RunFor(1.0f);
                EXPECT_EQ(GlobalVariables::currentScene, std::vector<std::string>{"2.MainMenu"}) << what;
            }
            // Without this, the assignment in Open would build the next app while the old one
            // still exists.
            app.reset();
        }
    }
}

TEST_F(BackButtonTest, ItDoesNothingForTheFirstTwoPointOneSecondsAndWorksFromThen) {
    for (const WayBack& way : kWaysBack) {
        for (const Screen& s : {EveryScreenWithABackButton()[0], EveryScreenWithABackButton()[2]}) {
            ASSERT_NO_FATAL_FAILURE(Open(s.scene, s.stack, s.category));
            const std::string what = Describe(s) + " by " + way.how;
            app->RunFor(2.0f);
            way.press(*backButton);
            app->Step(3);
            EXPECT_FALSE(Question()) << what << " at 2.0 s";
            EXPECT_FALSE(SceneFader::canvasObject) << what << " at 2.0 s";
            // At least 2.15 s have now passed, just beyond the 2.1 s limit. The first press was
            // dropped and not stored, so a second one is needed.
            app->RunFor(0.15f);
            way.press(*backButton);
            app->Step(3);
            if (s.question) EXPECT_EQ(Question().value_or("(no exit confirmation)"), s.question) << what << " at 2.2 s";
            else EXPECT_TRUE(SceneFader::canvasObject) << what << " at 2.2 s: it went back";
            app.reset();
        }
    }
}

TEST_F(BackButtonTest, TheBackKeyIsIgnoredWhileAPopUpOrATransitionCoversTheButton) {
    ASSERT_NO_FATAL_FAILURE(Open("5.Bucket", {"2.MainMenu", "3.DrawingMenu", "5.Bucket"}, "Bucket"));
    app->RunFor(2.2f);
    platform::Input::InjectBack();
    app->Step(3);
    ASSERT_TRUE(Question());
    // The popup found by PopUpShown makes OnBackKey return before it reaches the button.
    platform::Input::InjectBack();
    app->Step(3);
    int confirmations = 0;
    // Counts the canvas's children by name, because a lookup by name returns one object and would
    // hide a second confirmation.
    for (platform::SceneObject* child : platform::FindObject("Canvas")->Children())
        if (child->name == "ExitPopUp") ++confirmations;
    EXPECT_EQ(confirmations, 1) << "a second press must not stack another confirmation";

    // The gallery's back starts a transition; pressing again during it changes nothing.
    app.reset();
    ASSERT_NO_FATAL_FAILURE(Open("3.DrawingMenu", {"2.MainMenu", "3.DrawingMenu"}, "Bucket"));
    app->RunFor(2.2f);
    platform::Input::InjectBack();
    // Short enough that the transition is still covering the screen when the second press comes.
    app->Step(2);
    ASSERT_TRUE(SceneFader::canvasObject);
    platform::Input::InjectBack();
    // Leaves ample time for a second step back, had one been started, to show in the stack.
    app->RunFor(3.2f);
    EXPECT_EQ(GlobalVariables::currentScene, std::vector<std::string>{"2.MainMenu"}) << "one step back, not two";
}

TEST_F(BackButtonTest, PressingBackFoldsTheSideMenu) {
    ASSERT_NO_FATAL_FAILURE(Open("5.Bucket", {"2.MainMenu", "3.DrawingMenu", "5.Bucket"}, "Bucket"));
    app->RunFor(2.2f);
    auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
    ASSERT_NE(menu, nullptr);
    menu->OnSettingButtonClick();
    app->RunFor(0.3f);
    ASSERT_TRUE(menu->flag);
    backButton->Press();
    // The fold is animated, so the positions are read only after it has had time to end. Testing
    // `flag` alone would not show that the entries really moved back.
    app->RunFor(0.3f);
    EXPECT_FALSE(menu->flag);
    for (platform::SceneObject* child : menu->Owner()->Children())
        EXPECT_FLOAT_EQ(child->Rect()->anchoredPosition.y, 0.0f) << child->name << " is back on the settings button";
}

TEST_F(BackButtonTest, WithTheSideMenuOpenTheBackKeyOnlyFoldsIt) {
    ASSERT_NO_FATAL_FAILURE(Open("2.MainMenu", {"2.MainMenu"}, ""));
    app->RunFor(2.2f);
    auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
    ASSERT_NE(menu, nullptr);
    menu->OnSettingButtonClick();
    app->RunFor(0.3f);
    ASSERT_TRUE(menu->flag);
    // OnBackKey finds `flag` set, folds the menu and returns. The next press finds it cleared and
    // gets through to the button, which opens the question.
    platform::Input::InjectBack();
    app->RunFor(0.3f);
    EXPECT_FALSE(menu->flag);
    EXPECT_FALSE(Question()) << "the exit question waits for the next press";
    platform::Input::InjectBack();
    app->Step(3);
    EXPECT_TRUE(Question());
}

TEST_F(BackButtonTest, YesOnTheMainMenuQuitsAndDeeperMovesBackAGallery) {
    // The category is set although the main menu does not need one: at depth 1 the question has to
    // appear whatever it holds.
    ASSERT_NO_FATAL_FAILURE(Open("2.MainMenu", {"2.MainMenu"}, "Bucket"));
    app->RunFor(2.2f);
    backButton->Press();
    app->Step(2);
    GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes")->Press();
    // The two runs add up to 0.45 s and 0.55 s, one on each side of the 0.5 s wait before the app
    // quits.
    app->RunFor(0.45f);
    EXPECT_EQ(share.QuitCount(), 0);
    app->RunFor(0.1f);
    EXPECT_EQ(share.QuitCount(), 1) << "the app quits 0.5 s after Yes";

    // The recorder outlives the app, so its count of 1 has to be cleared for the second half to
    // expect 0.
    share.Clear();
    app.reset();
    ASSERT_NO_FATAL_FAILURE(Open("5.Bucket", {"2.MainMenu", "3.DrawingMenu", "5.Bucket"}, "Bucket"));
    app->RunFor(2.2f);
    backButton->Press();
    app->Step(2);
    GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes")->Press();
    app->RunFor(1.1f);
    // The stack and the loaded scene are separate state, so both are checked: one entry of three
    // is popped and the gallery is what is shown.
    EXPECT_EQ(GlobalVariables::TopScene(), "3.DrawingMenu");
    EXPECT_EQ(platform::ActiveSceneName(), "3.DrawingMenu");
    EXPECT_EQ(share.QuitCount(), 0);
}

}  // namespace
}  // namespace huebloom
