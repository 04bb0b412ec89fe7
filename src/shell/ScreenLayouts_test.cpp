// The shell's screen layouts against the names the code finds things by: a layout that loads with
// an error, or misses or misspells one of these objects, breaks a screen without any compile error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/uilayer.h"
#include "shell/ButtonExit.h"
#include "shell/ClearButton.h"
#include "shell/DrawingMenuController.h"
#include "shell/LeftSettingMenuAnimator.h"
#include "shell/MainMenuController.h"
#include "shell/PinToSafeArea.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

struct Layout {
    const char* scene;
    const char* category;
    bool clear;      // a painting screen's clear button
    bool share;      // a painting screen's share button
    bool shellOnly;  // every component of the screen is the shell's or the engine's
};

const Layout kLayouts[] = {
    // The drawing menu carries the pixel gallery's loader, a component of the pixel library.
    {"2.MainMenu", "", false, false, true},  {"3.DrawingMenu", "Bucket", false, false, false},
    {"4.Brush", "Brush", true, true, false}, {"5.Bucket", "Bucket", true, true, false},
    {"6.Pixel", "Pixel", true, true, false}, {"7.Splash", "Splash", true, false, false},
};

int CountNamed(platform::SceneObject* o, const std::string& name) {
    int n = o->name == name ? 1 : 0;
    for (platform::SceneObject* c : o->Children()) n += CountNamed(c, name);
    return n;
}

int CountNamedInScene(const std::string& name) {
    int n = 0;
    for (platform::SceneObject* root : platform::SceneRuntime::Current().Roots()) n += CountNamed(root, name);
    return n;
}

TEST(ScreenLayouts, EveryScreenLoadsCleanlyAndCarriesTheObjectsTheCodeFindsByName) {
    for (const Layout& l : kLayouts) {
        auto app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        testing::MakeGameController();
        GlobalVariables::currentPaintCategory = l.category;
        app->Log().Clear();
        app->LoadScene(l.scene);
        app->Step(3);
        ASSERT_EQ(platform::ActiveSceneName(), l.scene);
        for (const auto& line : app->Log().Lines()) {
            // A painting screen also carries its mode's components, which register with the mode's
            // own library and are unknown to the shell's tests.
            if (!l.shellOnly && line.text.find("unknown component type") != std::string::npos) continue;
            EXPECT_NE(line.level, platform::LogLevel::Error) << l.scene << ": " << line.text;
        }

        EXPECT_EQ(CountNamedInScene("Canvas"), 1) << l.scene << " has exactly one Canvas";
        platform::SceneObject* canvas = platform::FindObject("Canvas");
        ASSERT_NE(canvas, nullptr) << l.scene;
        EXPECT_NE(canvas->GetComponent<platform::UiLayer>(), nullptr) << l.scene << ": Canvas is a UI layer";
        EXPECT_NE(canvas->GetComponentInChildren<PinToSafeArea>(), nullptr) << l.scene << " keeps its controls safe";

        auto* back = GlobalVariables::FindObjectWithComponent<ButtonExit>("Button_Back");
        EXPECT_NE(back, nullptr) << l.scene << " has a back button";
        platform::SceneObject* menu = platform::FindObject("LeftSettingsMenu");
        ASSERT_NE(menu, nullptr) << l.scene << " has the side menu";
        EXPECT_NE(menu->GetComponent<LeftSettingMenuAnimator>(), nullptr) << l.scene;
        std::vector<std::string> names;
        for (platform::SceneObject* c : menu->Children()) names.push_back(c->name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Button_Close", "Button_Help", "Button_RateUs", "Button_Setting", "Button_Sound"}))
            << l.scene;
        for (platform::SceneObject* c : menu->Children())
            EXPECT_NE(c->GetComponent<platform::Button>(), nullptr) << l.scene << ": " << c->name << " is a button";

        if (l.clear) {
            EXPECT_NE(GlobalVariables::FindObjectWithComponent<ClearButton>("Button_Clear"), nullptr) << l.scene;
        }
        if (l.share) {
            EXPECT_NE(platform::FindObject("Button_Share"), nullptr) << l.scene;
        }
        // The popups find these by name in the whole scene; the screens must leave them free.
        for (const char* reserved : {"Button_Yes", "Button_No", "Text_Confirmation"})
            EXPECT_EQ(CountNamedInScene(reserved), 0) << l.scene << " uses the popups' name " << reserved;
    }
}

TEST(ScreenLayouts, TheMainMenuHasTheFourModeButtonsAndTheGalleryMenuTheThreeGalleries) {
    auto app = testing::StartApp("2.MainMenu");
    ASSERT_TRUE(app->Ok());
    for (const char* mode : {"Button_Brush", "Button_Bucket", "Button_Pixel", "Button_Splash"})
        EXPECT_NE(GlobalVariables::FindObjectWithComponent<platform::Button>(mode), nullptr) << mode;
    auto* menu = platform::FindObject("MainMenu")->GetComponent<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->leftRateUsButton && menu->rightRateUsButton && menu->exitButton) << "all three are laid out";
    app.reset();

    app = testing::StartApp("3.DrawingMenu");
    ASSERT_TRUE(app->Ok());
    auto* gallery = platform::FindObject("DrawingMenu")->GetComponent<DrawingMenuController>();
    ASSERT_NE(gallery, nullptr);
    std::vector<std::string> books;
    for (auto& b : gallery->coloringBooks) books.push_back(b ? b->name : "(none)");
    EXPECT_EQ(books, (std::vector<std::string>{"ColoringBook_Brush", "ColoringBook_Bucket", "ColoringBook_Pixel"}));
}

}  // namespace
}  // namespace huebloom
