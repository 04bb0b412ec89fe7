/*
 * Tests the rating popup at two levels. RateUsTest opens it on a bare canvas and checks the stars,
 * the store page, the stored key, the analytics events and the banner requests. RateUsFlowTest
 * starts the app at its first scene and walks through the real screens to check when the prompt
 * appears and which touches it accepts. Both fixtures drive time by hand with Step and RunFor, so
 * the durations in the tests are part of what they check. Recorders collect the opened addresses
 * and the events for comparison.
 */
#include "shell/RateUsPopUp.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/services/ads.h"
#include "platform/services/buildconfig.h"
#include "platform/core/layout.h"
#include "platform/services/services.h"
#include "platform/services/share.h"
#include "platform/data/storage.h"
#include "platform/ui/button.h"
#include "platform/input/input.h"
#include "platform/core/time.h"
#include "services/APIManager.h"
#include "shell/ButtonRateUs.h"
#include "shell/ExitPopUp.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/LeftSettingMenuAnimator.h"
#include "shell/SceneFader.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::AnalyticsCall;
using platform::testing::HeadlessApp;

// Flattens each event to "name=value", so one comparison covers the names, the values, their order
// and the absence of extra events.
std::vector<std::string> EventTexts(const platform::AnalyticsRecorder& r) {
    std::vector<std::string> out;
    for (const AnalyticsCall& c : r.Events()) out.push_back(c.name + "=" + c.value);
    return out;
}

class RateUsTest : public ::testing::Test {
protected:
    // The order matters: the controller needs a step before it is used, and rateUsOpen has to be
    // set before an answer logs it. The popup is taken as the canvas's last child, the place a
    // newly opened one has. The second step lets it start, and clearing the recorder afterwards
    // leaves only the events of the test itself.
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        canvas = testing::MakeCanvas();
        controller = testing::MakeGameController();
        app->Step();
        GlobalVariables::rateUsOpen = "Setting";
        controller->OpenPopUp("RateUsPopUp");
        popUp = canvas->Child(canvas->ChildCount() - 1)->GetComponent<RateUsPopUp>();
        ASSERT_NE(popUp, nullptr);
        app->Step();
        analytics.Clear();
    }
    // Whether star n (1..5) shows its lit graphics.
    bool Lit(int n) const {
        // Stars are numbered from 1 in the tests and from 0 in the vector. Only the first child is
        // looked at, the one Init lights.
        platform::SceneObject* star = popUp->starButton[static_cast<size_t>(n - 1)]->Owner();
        return star->ChildCount() > 0 && star->Child(0)->ActiveSelf();
    }
    std::string LitPattern() const {
        std::string s;
        for (int n = 1; n <= 5; ++n) s += Lit(n) ? '*' : '.';
        return s;
    }
    // The next case's popup, once the last one has closed.
    void OpenAgain() {
        // rateUsOpen is not set again here; it keeps the "Setting" from SetUp, which is why each
        // case expects that origin.
        controller->OpenPopUp("RateUsPopUp");
        popUp = canvas->Child(canvas->ChildCount() - 1)->GetComponent<RateUsPopUp>();
        app->Step();
    }
    // Presses a star as the user would: its button's own binding calls RateApplication(n).
    void PressStar(int n) { popUp->starButton[static_cast<size_t>(n - 1)]->onClick.Invoke(); }

    std::unique_ptr<HeadlessApp> app;
    platform::SceneObject* canvas = nullptr;
    GameController* controller = nullptr;
    // Points at the open popup and is of no use once that has closed. The tests with several cases
    // set it to null after each one, which makes the next case open a new popup.
    RateUsPopUp* popUp = nullptr;
    platform::ShareRecorder share;
    platform::AnalyticsRecorder analytics;
};

// All five stars are lit from the start, yet starClicked is false: the lit row is the default
// answer and not a recorded choice.
TEST_F(RateUsTest, OpensWithEveryStarLitAndNoStarChosen) {
    ASSERT_EQ(popUp->starButton.size(), 5u);
    EXPECT_EQ(LitPattern(), "*****");
    EXPECT_FALSE(popUp->starClicked);
    EXPECT_EQ(popUp->appName, platform::buildconfig::kAppPackageId);
}

TEST_F(RateUsTest, RateWithoutTouchingTheStarsCountsAsFiveAndOpensTheStorePage) {
    // No star was pressed, so the handler fills in 5 itself, and 5 is above the limit of 3 for the
    // store. The address is expected straight after the click, so this test also relies on the
    // gate letting the action through at once.
    popUp->rateButton->onClick.Invoke();
    EXPECT_EQ(popUp->ratedStar, 5);
    ASSERT_EQ(share.OpenedUrls().size(), 1u);
    const std::string& url = share.OpenedUrls()[0];
    EXPECT_EQ(url, RateUsPopUp::StorePageAddress(popUp->appName));
    EXPECT_NE(url.find("id=" + std::string(platform::buildconfig::kAppPackageId)), std::string::npos) << url;
    EXPECT_EQ(platform::StoredSettings::GetString("RatedApp"), "rated");
    EXPECT_EQ(EventTexts(analytics), (std::vector<std::string>{"Rate_Open=Setting", "Rate_Submit=Star_5"}));
    // Closing takes some time, so the popup is looked for only after 0.6 s.
    app->RunFor(0.6f);
    EXPECT_EQ(canvas->FindChild("RateUsPopUp"), nullptr) << "the popup closes";
}

// Below four stars the rating is only logged; from four on it also opens the store page. The stars
// lit follow the last star pressed, down as well as up.
TEST_F(RateUsTest, TheLastStarPressedIsTheRatingAndFourOrMoreGoToTheStore) {
    struct Press {
        int star;
        const char* lit;
    };
    // Each case lists its presses with the row expected after each one. In the fourth, star 4
    // gives "****." and star 3 then darkens the fourth star; the rating is 3, which is not above
    // 3, so the store stays closed although 4 was pressed earlier.
    const struct {
        std::vector<Press> presses;
        bool toTheStore;
    } cases[] = {
        {{{1, "*...."}}, false},
        {{{3, "***.."}}, false},
        {{{5, "*****"}, {4, "****."}}, true},
        {{{4, "****."}, {3, "***.."}}, false},
        {{{2, "**..."}, {5, "*****"}}, true},
    };
    for (const auto& c : cases) {
        // The first case uses the popup opened by SetUp; later ones open their own.
        if (!popUp) OpenAgain();
        share.Clear();
        analytics.Clear();
        // The key outlives a case. Without this, the "rated" stored by the third case would still
        // be there in the fourth, which expects none.
        platform::StoredSettings::DeleteKey("RatedApp");
        const int last = c.presses.back().star;
        const std::string what = "last star " + std::to_string(last);
        for (const Press& p : c.presses) {
            PressStar(p.star);
            EXPECT_EQ(LitPattern(), p.lit) << what << ", after star " << p.star;
        }
        EXPECT_EQ(popUp->ratedStar, last) << what;
        popUp->rateButton->onClick.Invoke();
        EXPECT_EQ(share.OpenedUrls().size(), c.toTheStore ? 1u : 0u) << what;
        EXPECT_EQ(platform::StoredSettings::HasKey("RatedApp"), c.toTheStore) << what;
        EXPECT_EQ(EventTexts(analytics),
                  (std::vector<std::string>{"Rate_Open=Setting", "Rate_Submit=Star_" + std::to_string(last)}))
            << what;
        app->RunFor(0.6f);
        popUp = nullptr;
    }
}

TEST_F(RateUsTest, NoThanksLogsTheCancelAndAsksForTheBannerOnlyBelowTheMenu) {
    // The banner needs both conditions: a scene stack at least two deep and a category that allows
    // it. The first case fails on depth alone, the last on category alone.
    struct Case {
        int depth;
        const char* category;
        bool banner;
    } cases[] = {{1, "Bucket", false}, {2, "Bucket", true}, {3, "Pixel", true}, {2, "Splash", false}};
    for (const Case& c : cases) {
        // Fills the stack with as many dummy names as the case's depth; the cases differ in the
        // number of entries, not in their names.
        GlobalVariables::currentScene.assign(static_cast<size_t>(c.depth), "x");
        GlobalVariables::currentPaintCategory = c.category;
        if (!popUp) OpenAgain();
        analytics.Clear();
        // The request count runs on from case to case, so the test compares the difference. It is
        // read after the popup has opened, which leaves out anything asked for during opening.
        const int before = platform::Ads::Requests(platform::AdKind::Banner);
        popUp->noThanksButton->onClick.Invoke();
        EXPECT_EQ(platform::Ads::Requests(platform::AdKind::Banner) - before, c.banner ? 1 : 0)
            << "depth " << c.depth << " in " << c.category;
        EXPECT_EQ(EventTexts(analytics), (std::vector<std::string>{"Rate_Open=Setting", "Rate_Cancel=Rating_Cancel"}));
        app->RunFor(0.6f);
        popUp = nullptr;
    }
    // Checked once for all four cases, as the share recorder is not cleared between them.
    EXPECT_TRUE(share.OpenedUrls().empty());
}

// ---------------------------------------------------------------------------------------------
// The ways in: the main menu's rate-us button, and the automatic prompt on return to the gallery,
// through the real screens.

class RateUsFlowTest : public ::testing::Test {
protected:
    // The skip returns from SetUp, so no app is started when one of the scenes has no layout.
    void SetUp() override {
        for (const char* s : {"2.MainMenu", "3.DrawingMenu", "5.Bucket"})
            if (!platform::SceneLayoutExists(s)) GTEST_SKIP() << "scene " << s << " is not laid out yet";
        Start();
    }
    // A fresh app, on the main menu as the start screen leaves it.
    void Start() {
        // The old app has to be gone before the next one is built. Assignment alone would
        // construct the new one while the old still exists.
        app.reset();
        app = testing::StartApp("1.Start");
        ASSERT_TRUE(app->Ok());
        app->RunFor(3.2f);  // the start screen's move to the main menu
        ASSERT_EQ(GlobalVariables::TopScene(), "2.MainMenu");
        // The tests write their prompt interval into this instance, so it has to exist by now.
        ASSERT_TRUE(APIManager::Instance);
    }
    void Move(const char* scene) {
        SceneFader::PlayTransition(scene, GameController::Instance->sceneTransitionTime);
        app->RunFor(3.1f);
    }
    // A popup that is closing can still be found by name, so one being destroyed counts as not
    // shown.
    bool RateUsShown() const {
        platform::SceneObject* o = platform::FindObject("RateUsPopUp");
        return o && !o->IsDestroying();
    }
    // From the bucket screen back to the gallery through the exit confirmation.
    void ReturnThroughExit() {
        GameController::Instance->OpenPopUp("ExitPopUp");
        // The exit popup gets a step to come up before its button is looked for.
        app->Step();
        auto* yes = GlobalVariables::FindObjectWithComponent<platform::Button>("Button_Yes");
        ASSERT_NE(yes, nullptr);
        yes->onClick.Invoke();
        app->RunFor(1.05f);  // the gallery loads under the overlay and starts
        ASSERT_EQ(GlobalVariables::TopScene(), "3.DrawingMenu");
    }
    std::unique_ptr<HeadlessApp> app;
    platform::ShareRecorder share;
    platform::AnalyticsRecorder analytics;
};

TEST_F(RateUsFlowTest, IntervalOneOpensThePromptOnEveryReturnWithBackClick) {
    // Two fields share this name: the one in APIManager is the interval between prompts, the one
    // in GameController counts the returns. With an interval of 1 each return is due, and the
    // count goes 1, 2 without being reset by a prompt.
    APIManager::Instance->ratingCounter = 1;
    GlobalVariables::currentPaintCategory = "Bucket";
    Move("3.DrawingMenu");
    EXPECT_FALSE(RateUsShown()) << "entering the gallery from the main menu runs no decision";
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("return " + std::to_string(visit));
        Move("5.Bucket");
        ReturnThroughExit();
        // After 0.1 s the prompt's delay is not over yet; the further 0.2 s below carries the test
        // past it.
        app->RunFor(0.1f);
        EXPECT_FALSE(RateUsShown()) << "0.2 s after the gallery starts, not sooner";
        app->RunFor(0.2f);
        ASSERT_TRUE(RateUsShown());
        EXPECT_EQ(GlobalVariables::rateUsOpen, "Back_Click");
        EXPECT_EQ(GameController::Instance->ratingCounter, visit);
        EXPECT_FALSE(GameController::Instance->isBackToDrawingMenu) << "cleared by the gallery";
        analytics.Clear();
        platform::FindObject("RateUsPopUp")->GetComponent<RateUsPopUp>()->noThanksButton->onClick.Invoke();
        EXPECT_TRUE(analytics.HasEvent("Rate_Open", "Back_Click"));
        // Gives the popup and the transition's overlay time to go before the next visit begins.
        app->RunFor(2.0f);
    }
}

// Intervals that never prompt: zero counts nothing; the most negative value the remote
// configuration can give has no positive twin in an int, and must still read as "every
// 2147483648th return" (counted, no prompt) rather than overflow.
TEST_F(RateUsFlowTest, IntervalsThatDoNotPromptOnTheFirstReturnCountItOrNot) {
    // An interval of 0 leaves the count at 0. With the lowest int the first return is counted, and
    // 1 is not a multiple of 2147483648, so no prompt is due.
    const struct {
        int interval;
        int counted;
    } cases[] = {{0, 0}, {std::numeric_limits<int>::min(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval));
        // SetUp has already started the app for the first case; later ones need a fresh one so
        // that the count begins at zero. Comparing addresses works because c is a reference into
        // the array. The wrapper is needed because a failed ASSERT inside Start leaves only Start,
        // not this test.
        if (&c != &cases[0]) {
            ASSERT_NO_FATAL_FAILURE(Start());
        }
        APIManager::Instance->ratingCounter = c.interval;
        GlobalVariables::currentPaintCategory = "Bucket";
        Move("3.DrawingMenu");
        Move("5.Bucket");
        ReturnThroughExit();
        // Well beyond the prompt's 0.2 s delay, so a prompt that was due would be visible by now.
        app->RunFor(1.0f);
        EXPECT_FALSE(RateUsShown());
        EXPECT_EQ(GameController::Instance->ratingCounter, c.counted);
    }
}

// The prompt opens 0.2 s after the gallery starts, under the transition's overlay, which takes every
// touch while it is there. A touch that began before the popup showed is never taken as an answer,
// wherever it ends; the first touch after the overlay has gone is.
TEST_F(RateUsFlowTest, ATouchThatBeganBeforeThePromptShowedIsNotAnAnswer) {
    APIManager::Instance->ratingCounter = 1;
    GlobalVariables::currentPaintCategory = "Bucket";
    Move("3.DrawingMenu");
    Move("5.Bucket");
    ReturnThroughExit();
    const auto centreOf = [](const char* name) { return testing::ScreenCentreOf(platform::FindObject(name)); };
    // Finger 0 goes down before the prompt exists and stays down while it opens. It is then moved
    // onto the second star and lifted there, which must leave ratedStar at its initial 0.
    platform::Input::InjectTouchDown(0, {640, 300});
    app->RunFor(0.3f);
    ASSERT_TRUE(RateUsShown());
    auto* popUp = platform::FindObject("RateUsPopUp")->GetComponent<RateUsPopUp>();
    app->RunFor(2.0f);  // the overlay has gone
    ASSERT_EQ(SceneFader::canvasObject.Get(), nullptr);
    platform::Input::InjectTouchMove(0, centreOf("Star_2"));
    app->Step(2);
    platform::Input::InjectTouchUp(0);
    app->Step(2);
    EXPECT_EQ(popUp->ratedStar, 0) << "released on a star, but pressed before the popup showed";

    // The same finger number with a new press, this time begun while the popup is showing and no
    // overlay is left.
    platform::Input::InjectTouchDown(0, centreOf("Star_4"));
    app->Step(2);
    platform::Input::InjectTouchUp(0);
    app->Step(2);
    EXPECT_EQ(popUp->ratedStar, 4) << "the first tap after the overlay is taken";
}

TEST_F(RateUsFlowTest, TheMainMenuButtonClosesTheSideMenuAndOpensThePopUpFromSetting) {
    auto* menu = GlobalVariables::FindObjectWithComponent<LeftSettingMenuAnimator>("LeftSettingsMenu");
    ASSERT_NE(menu, nullptr);
    menu->OnSettingButtonClick();
    ASSERT_TRUE(menu->flag);
    ButtonRateUs* rate = nullptr;
    // The button's place in the scene is not assumed: every root is searched, and if several
    // carried one the last would be used.
    for (platform::SceneObject* root : app->Runtime().Roots())
        if (auto* r = root->GetComponentInChildren<ButtonRateUs>()) rate = r;
    ASSERT_NE(rate, nullptr) << "the main menu carries a rate-us button";
    // Emptied first, so that the "Setting" checked below can only have been written by this click.
    GlobalVariables::rateUsOpen.clear();
    rate->OnRateUsButtonClicked();
    EXPECT_EQ(GlobalVariables::rateUsOpen, "Setting");
    EXPECT_FALSE(menu->flag) << "the side menu folds back";
    app->Step();
    EXPECT_TRUE(RateUsShown());
}

}  // namespace
}  // namespace huebloom
