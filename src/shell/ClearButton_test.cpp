/*
 * Loads the four painting screens one after another and checks that a press on the clear button
 * ends in an open confirmation on that screen's Canvas.
 */
#include "shell/ClearButton.h"

#include <gtest/gtest.h>

#include "platform/core/layout.h"
#include "platform/ui/button.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

TEST(ClearButtonTest, EveryPaintingScreensClearButtonOpensTheClearConfirmation) {
    struct Case {
        const char* scene;
        const char* category;
    } cases[] = {{"4.Brush", "Brush"}, {"5.Bucket", "Bucket"}, {"6.Pixel", "Pixel"}, {"7.Splash", "Splash"}};
    for (const Case& c : cases) {
        // A new app for each screen, so a popup or controller from the previous one cannot satisfy
        // the checks.
        auto app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        // Needed for the press to work: without a controller the button only logs an error.
        testing::MakeGameController();
        GlobalVariables::currentPaintCategory = c.category;
        app->LoadScene(c.scene);
        // The click listener is added in OnStart, so a frame has to pass before the press.
        app->Step();
        auto* clear = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Clear");
        ASSERT_NE(clear, nullptr) << c.scene << " has a clear button";
        ASSERT_NE(clear->GetComponent<ClearButton>(), nullptr) << c.scene;
        clear->Press();
        app->Step(2);
        platform::SceneObject* popUp = platform::FindObject("ClearPopUp");
        ASSERT_NE(popUp, nullptr) << c.scene;
        EXPECT_EQ(popUp->Parent(), platform::FindObject("Canvas")) << c.scene << ": placed over the screen's Canvas";
        EXPECT_TRUE(GlobalVariables::isPopUpOpen);
    }
}

}  // namespace
}  // namespace huebloom
