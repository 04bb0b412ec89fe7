/*
 * Checks the palette button on the loaded bucket screen: its timing, its state across disabling,
 * its drag marks, the wheel over the open strip and the order of the back key's effects. The
 * fixture serves the tests that need one default-sized app; the others build their own with a
 * chosen size or a game controller. Clicks are raised straight on the button's event, and
 * simulated frames then move time on.
 */
#include "bucket/ColorButtonAnimation.h"

#include <gtest/gtest.h>

#include "bucket/BucketTestSupport.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace huebloom {
namespace {

using testing::BucketApp;

// Opens the screen afresh for each test, palette folded. `palette` is taken as the button's first
// child, the same rule the component uses.
class PaletteButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<BucketApp>();
        ASSERT_TRUE(b->app->Ok());
        b->LoadBucket();
        button = platform::FindObject("PaletteButton");
        ASSERT_NE(button, nullptr);
        animation = button->GetComponent<ColorButtonAnimation>();
        palette = button->Child(0);
    }
    // Invokes the listeners without a pointer, so nothing lying over the button can interfere; the
    // step then lets one frame of 1/60 s pass.
    void Click() {
        button->GetComponent<platform::Button>()->onClick.Invoke();
        b->app->Step();
    }
    float Scale() const { return palette->transform.localScale.x; }

    std::unique_ptr<BucketApp> b;
    platform::SceneObject* button = nullptr;
    platform::SceneObject* palette = nullptr;
    ColorButtonAnimation* animation = nullptr;
};

TEST_F(PaletteButtonTest, ShowsByGrowingOverAFifthOfASecondAndHidesAtOnce) {
    EXPECT_EQ(0, Scale()) << "hidden (scaled to nothing) when the screen opens";
    EXPECT_FALSE(animation->flag);
    Click();
    EXPECT_TRUE(palette->ActiveSelf());
    EXPECT_TRUE(animation->flag);
    // With the frame in Click, about 0.1 s of the 0.2 s has passed here, so the scale is between
    // its ends; the further 0.15 s below takes it past the end.
    b->app->RunFor(0.08f);
    EXPECT_GT(Scale(), 0.1f);
    EXPECT_LT(Scale(), 1.0f) << "still growing";
    b->app->RunFor(0.15f);
    EXPECT_FLOAT_EQ(1, Scale());

    Click();
    EXPECT_FALSE(palette->ActiveSelf()) << "hidden at once";
    EXPECT_FALSE(animation->flag);
}

TEST_F(PaletteButtonTest, DisablingTheButtonHidesThePaletteAndTheNextClickShowsIt) {
    Click();
    b->app->RunFor(0.25f);
    button->SetActive(false);
    b->app->Step();
    EXPECT_FALSE(palette->ActiveSelf());
    button->SetActive(true);
    b->app->Step();
    EXPECT_FALSE(palette->ActiveSelf());
    // Cleared by OnEnable, not by OnDisable; a stale true would make the click below hide the
    // palette.
    EXPECT_FALSE(animation->flag);
    Click();
    EXPECT_TRUE(palette->ActiveSelf());
}

TEST_F(PaletteButtonTest, DragsOfTheListSetAndClearScrolling) {
    animation->OnBeginDrag();
    EXPECT_TRUE(GlobalVariables::isScrolling);
    animation->OnEndDrag();
    EXPECT_FALSE(GlobalVariables::isScrolling);
}

// A desktop user turns the wheel over the open strip, between its swatches: it scrolls the strip,
// not the page, at every screen shape.
TEST(PaletteButton, TheWheelOverTheOpenStripScrollsIt) {
    for (const auto& [width, height] : testing::kScreenShapes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        testing::BucketOptions o;
        o.width = width;
        o.height = height;
        BucketApp b(o);
        ASSERT_TRUE(b.app->Ok());
        b.LoadBucket();
        platform::SceneObject* button = platform::FindObject("PaletteButton");
        ASSERT_NE(button, nullptr);
        button->GetComponent<platform::Button>()->onClick.Invoke();
        // Outlasts the 0.2 s growth, so the swatch centres measured below are those at full size.
        b.app->RunFor(0.3f);
        platform::SceneObject* viewport = button->Child(0)->FindChild("Viewport");
        ASSERT_NE(viewport, nullptr);
        platform::SceneObject* content = viewport->FindChild("Content");
        ASSERT_NE(content, nullptr);
        // Between the first two swatches, where no swatch takes the pointer.
        const platform::Vector2 over =
            (testing::ScreenCentreOf(content->Child(0)) + testing::ScreenCentreOf(content->Child(1))) * 0.5f;
        const float start = content->Rect()->anchoredPosition.x;
        platform::Input::InjectMouseMove(over);
        // The pointer is placed first because the wheel acts on what lies under it. Content that
        // starts at x = 0 has to end below -40 here, then come back by more than 40.
        platform::Input::InjectScroll(-3);
        b.app->RunFor(0.5f);
        const float scrolled = content->Rect()->anchoredPosition.x;
        EXPECT_LT(scrolled, start - 40) << "turned towards the user, the strip shows later colours";
        platform::Input::InjectScroll(3);
        b.app->RunFor(0.5f);
        EXPECT_GT(content->Rect()->anchoredPosition.x, scrolled + 40);
    }
}

TEST(PaletteButton, TheBackKeyFoldsAnOpenPaletteBeforeItAsksToLeave) {
    testing::BucketOptions o;
    o.withGameController = true;
    BucketApp b(o);
    ASSERT_TRUE(b.app->Ok());
    b.LoadBucket();
    b.app->RunFor(2.2f);  // the back button reacts 2.1 s after the screen starts
    platform::SceneObject* button = platform::FindObject("PaletteButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<platform::Button>()->onClick.Invoke();
    b.app->RunFor(0.3f);
    ASSERT_TRUE(button->Child(0)->ActiveSelf());
    platform::Input::InjectBack();
    b.app->RunFor(0.3f);
    EXPECT_FALSE(button->Child(0)->ActiveSelf()) << "the first back folds the palette";
    EXPECT_EQ(platform::FindObject("ExitPopUp"), nullptr) << "and only that";
    // Folding cleared `flag`, so the handler now returns false and the key goes on to the exit
    // question.
    platform::Input::InjectBack();
    b.app->RunFor(0.3f);
    EXPECT_NE(platform::FindObject("ExitPopUp"), nullptr) << "the next asks to leave";
}

}  // namespace
}  // namespace huebloom
