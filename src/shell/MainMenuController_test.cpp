/*
 * Drives the main menu in a headless app, pressing its real buttons and letting simulated time
 * pass. Each test opens the menu through the fixture, runs the clock past or short of a delay,
 * then reads the global state, the recorded analytics and shares, or the advert request counts.
 * Times are chosen close to the delays in the controller, so changing one of those constants may
 * mean changing the matching RunFor here.
 */
#include "shell/MainMenuController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/ads.h"
#include "platform/services/buildconfig.h"
#include "platform/core/layout.h"
#include "platform/data/storage.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "shell/ButtonShareApp.h"
#include "shell/SceneFader.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

// The recorders are declared before the app, so on destruction the app goes first and they outlive
// it.
class MainMenuTest : public ::testing::Test {
protected:
    // A failed ASSERT here only returns from this helper, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Open() {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        controller = testing::MakeGameController();
        Visit();
    }
    // The main menu shown once more, as coming back to it does.
    void Visit() {
        // The scene path is reset to the menu alone, so a test can later compare the whole path.
        GlobalVariables::currentScene = {"2.MainMenu"};
        app->LoadScene("2.MainMenu");
        app->Step();
    }
    platform::Button* ButtonNamed(const std::string& name) {
        auto* b = GlobalVariables::FindObjectWithComponent<platform::Button>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    platform::AnalyticsRecorder analytics;
    platform::ShareRecorder share;
    std::unique_ptr<platform::testing::HeadlessApp> app;
    GameController* controller = nullptr;
};

TEST_F(MainMenuTest, EachModeButtonSetsItsModeLogsItAndOpensItsScreen) {
    struct Case {
        const char* mode;
        const char* scene;
    } cases[] = {{"Brush", "3.DrawingMenu"}, {"Bucket", "3.DrawingMenu"}, {"Pixel", "3.DrawingMenu"}, {"Splash", "7.Splash"}};
    // Each mode gets a fresh app, because a press leaves the menu. Running 2.2 s passes the 2.1 s
    // button delay, and the further 1.1 s lets the transition finish before the scene path is
    // read.
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open());
        analytics.Clear();
        app->RunFor(2.2f);
        ButtonNamed(std::string("Button_") + c.mode)->Press();
        EXPECT_EQ(GlobalVariables::currentPaintCategory, c.mode) << "set at once, before the next scene loads";
        EXPECT_TRUE(analytics.HasEvent("Level_Selection", c.mode)) << c.mode;
        EXPECT_TRUE(SceneFader::canvasObject) << c.mode;
        app->RunFor(1.1f);
        EXPECT_EQ(GlobalVariables::currentScene, (std::vector<std::string>{"2.MainMenu", c.scene})) << c.mode;
        app.reset();
    }
}

// The same button is pressed at about 1.0 s and again at 2.15 s, on either side of the 2.1 s
// delay.
TEST_F(MainMenuTest, ModeButtonsDoNothingInTheFirstTwoPointOneSeconds) {
    ASSERT_NO_FATAL_FAILURE(Open());
    app->RunFor(1.0f);
    ButtonNamed("Button_Bucket")->Press();
    EXPECT_EQ(GlobalVariables::currentPaintCategory, "");
    EXPECT_FALSE(SceneFader::canvasObject);
    EXPECT_TRUE(analytics.Events().empty());
    app->RunFor(1.15f);
    ButtonNamed("Button_Bucket")->Press();
    EXPECT_EQ(GlobalVariables::currentPaintCategory, "Bucket") << "at 2.15 s the buttons work";
}

TEST_F(MainMenuTest, TheLeftRateUsAndTheBackButtonShowTheRightRateUsHides) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(platform::FindObject("RateUsRight"));
    EXPECT_TRUE(platform::FindObject("RateUsLeft"));
    EXPECT_TRUE(platform::FindObject("Button_Back"));
}

TEST_F(MainMenuTest, OnlyTheFirstVisitAsksForTheAppOpenAdvertAndEveryFourthForAFullScreenOne) {
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<int> appOpen, interstitial;
    for (int visit = 1; visit <= 8; ++visit) {
        // Open has already made visit 1, so only visits 2 to 8 load the menu again.
        if (visit > 1) Visit();
        // 0.3 s passes the 0.25 s app-open delay, so that request is counted within its own visit.
        app->RunFor(0.3f);
        appOpen.push_back(platform::Ads::Requests(platform::AdKind::AppOpen));
        interstitial.push_back(platform::Ads::Requests(platform::AdKind::Interstitial));
    }
    EXPECT_EQ(appOpen, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
    // Running totals after each visit: the count rises at visits 4 and 8, while the app-open total
    // stays at 1.
    EXPECT_EQ(interstitial, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));
    EXPECT_EQ(controller->adCounterForInterstitial, 8);
    EXPECT_TRUE(controller->isAppOpenAdShown);
}

TEST_F(MainMenuTest, TheShareButtonSharesTheInvitationWithTheStoreAddress) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ButtonNamed("Button_ShareApp")->Press();
    ASSERT_EQ(share.Shares().size(), 1u);
    EXPECT_EQ(share.Shares()[0].text, "Download and Enjoy the Artwork on Huebloom - Relaxing coloring game \n\n" +
                                          std::string(platform::buildconfig::kStoreAddress));
    EXPECT_TRUE(share.Shares()[0].files.empty());
    EXPECT_TRUE(analytics.HasEvent("ShareApp_Click", "HomeShareClicked"));

    // On the desktop the invitation becomes a file in the exports folder, and the app says where.
    testing::ExportingShares exporting;
    ButtonNamed("Button_ShareApp")->Press();
    app->RunFor(0.3f);
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::Storage::Resolve("exports/Shared.txt")));
    const std::optional<std::string> notice = testing::ExportingShares::Notice();
    ASSERT_TRUE(notice) << "the message popup is open";
    // rfind from position 0 tests for a prefix, which leaves the folder named after it free to
    // vary.
    EXPECT_EQ(notice->rfind("The invitation was saved as Shared.txt in\n", 0), 0u) << *notice;
}

}  // namespace
}  // namespace huebloom
