/*
 * Checks two components in a headless app. The safe-area test stretches an element over a canvas,
 * changes the screen's safe area or size, lets frames pass and compares the element's on-screen
 * rectangle in pixels; the last test measures how far Rotate turns an object in one second. The
 * screen's size and safe area are shared by the whole program, so the fixture puts them back after
 * each of its tests.
 */
#include "shell/PinToSafeArea.h"

#include <gtest/gtest.h>

#include "platform/render/screen.h"
#include "platform/ui/uilayout.h"
#include "shell/Rotate.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

class SafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        platform::SceneObject* canvas = testing::MakeCanvas();
        element = platform::CreateObject("SafeArea", canvas);
        platform::UiRect& r = element->AddRect();
        // Anchored to both corners with zero offsets, so it starts by filling the canvas and the
        // offsets are the margins.
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.SetOffsets({0, 0}, {0, 0});
        pin = element->AddComponent<PinToSafeArea>();
    }
    void TearDown() override {
        platform::Screen::ClearSafeArea();
        platform::Screen::SetSize(1280, 720);
    }
    // The element on screen, in pixels from the bottom-left corner.
    platform::Rect OnScreen() {
        // Corners 0 and 2 are opposite: bottom-left and top-right.
        auto c = platform::UiLayout::WorldCorners(element);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static void ExpectNear(const platform::Rect& actual, const platform::Rect& expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
        EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
        EXPECT_NEAR(actual.width, expected.width, 0.5f) << what;
        EXPECT_NEAR(actual.height, expected.height, 0.5f) << what;
    }

    std::unique_ptr<platform::testing::HeadlessApp> app;
    platform::SceneObject* element = nullptr;
    PinToSafeArea* pin = nullptr;
};

TEST_F(SafeAreaTest, TheElementFollowsTheSafeAreaWheneverItChanges) {
    app->Step(2);
    EXPECT_EQ(pin->lastSafeArea, (platform::Rect{0, 0, 1280, 720})) << "the first frame always applies";
    ExpectNear(OnScreen(), {0, 0, 1280, 720}, "the whole screen is safe");

    // A notch on the left and a bar along the bottom.
    platform::Screen::SetSafeArea({90, 48, 1190, 672});
    app->Step(2);
    ExpectNear(OnScreen(), {90, 48, 1190, 672}, "inside the notch and above the bar");

    // The right margin is 1280 - 1200 = 80 and the top one 720 - 700 = 20. The element is 1190
    // wide from the step before; scaling by that width instead of its parent's would give a margin
    // of 80 * 1190 / 1280, about 74, outside the 0.5 tolerance.
    platform::Screen::SetSafeArea({0, 0, 1200, 700});
    app->Step(2);
    ExpectNear(OnScreen(), {0, 0, 1200, 700}, "the margins move to the right and the top");

    // A resized window: the safe area is the new screen again.
    platform::Screen::ClearSafeArea();
    platform::Screen::SetSize(900, 700);
    app->Step(2);
    ExpectNear(OnScreen(), {0, 0, 900, 700}, "after the resize");
}

TEST(RotateTest, TurnsAHundredDegreesASecondAboutTheVerticalAxisFromItsStartAngles) {
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    platform::SceneObject* o = platform::CreateObject("Spinner");
    o->transform.localEulerAngles = {10, 20, 30};
    o->AddComponent<Rotate>();
    app->Step();  // start-up takes the angles
    const float start = o->transform.localEulerAngles.y;
    app->RunFor(1.0f);
    // 2 degrees allow for 0.02 s of turning more or less.
    EXPECT_NEAR(o->transform.localEulerAngles.y - start, 100.0f, 2.0f);
    EXPECT_FLOAT_EQ(o->transform.localEulerAngles.x, 10.0f);
    EXPECT_FLOAT_EQ(o->transform.localEulerAngles.z, 30.0f);
}

}  // namespace
}  // namespace huebloom
