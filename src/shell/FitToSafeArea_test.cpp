/*
 * Opens real popups through GameController in a running test app and measures where they end up on
 * the screen. One test sweeps screen shapes and popup names, checking panel, backdrop and button
 * hits; the other checks that the fit leaves the initial window unscaled and reacts to a resize.
 * Both need a canvas and a controller before the first step, and both run 0.3 s after opening so
 * that the 0.1 s and 0.2 s opening tweens are over before anything is measured.
 */
#include "shell/FitToSafeArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/screen.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/uilayout.h"
#include "shell/GameController.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

// Built from two opposite corners, 0 and 2, so it describes the object exactly only while it is
// not rotated.
platform::Rect OnScreen(platform::SceneObject* o) {
    const auto c = platform::UiLayout::WorldCorners(o);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Half a unit of slack on each side absorbs rounding: an inner left edge at -0.4 against an outer
// one at 0 passes, -0.6 fails.
bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack && inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Text(const platform::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// Every popup, opened on phone and tablet shapes from 4:3 to 21:9 (one with a notch and a bar), shows
// its panel and everything on it inside the safe area, still covers the whole screen with its
// backdrop, and its buttons are hit where they are drawn.
TEST(FitToSafeArea, EveryPopUpFitsTheSafeAreaAtEveryAspect) {
    // The last shape's safe area runs from x 110 to 2300 and y 40 to 1080, so its centre is (1205,
    // 560) while the screen's is (1200, 540). That makes the fit shift the popup and widen the
    // backdrop on the off-centre side.
    struct Shape {
        int width, height;
        std::optional<platform::Rect> safe;
    } shapes[] = {
        {1024, 768, {}},  {2048, 1536, {}}, {1280, 720, {}},
        {2400, 1080, {}}, {2520, 1080, {}}, {2400, 1080, platform::Rect{110, 40, 2190, 1040}},
    };
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    platform::SceneObject* canvas = testing::MakeCanvas();
    GameController* controller = testing::MakeGameController();
    app->Step();
    for (const Shape& shape : shapes) {
        app->app().ResizeWindow(shape.width, shape.height);
        // The safe area outlives one pass of the loop, so a shape without its own clears whatever
        // was set before.
        if (shape.safe) platform::Screen::SetSafeArea(*shape.safe);
        else platform::Screen::ClearSafeArea();
        app->Step();
        const platform::Rect area = platform::Screen::safeArea();
        const platform::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        for (const char* name :
             {"HelpPopUp", "ExitPopUp", "ClearPopUp", "LoadingPopUp", "InternetPopUp", "SimpleTextPopUp", "RateUsPopUp"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(shape.width) + " x " + std::to_string(shape.height) +
                         (shape.safe ? " with a notch" : ""));
            controller->OpenPopUp(name);
            app->RunFor(0.3f);
            // The factory makes a new popup the last sibling, so the last child is the one just
            // opened; the name check below confirms it.
            platform::SceneObject* popUp = canvas->Child(canvas->ChildCount() - 1);
            ASSERT_EQ(popUp->name, name);
            // The arguments are swapped compared with the checks below: here the screen must lie
            // inside the popup.
            EXPECT_TRUE(Inside(screen, OnScreen(popUp))) << "the backdrop covers the screen: " << Text(OnScreen(popUp));
            for (platform::SceneObject* part : popUp->Children()) {
                EXPECT_TRUE(Inside(OnScreen(part), area)) << part->name << " " << Text(OnScreen(part)) << " in " << Text(area);
                for (platform::SceneObject* inner : part->Children()) {
                    EXPECT_TRUE(Inside(OnScreen(inner), area))
                        << inner->name << " " << Text(OnScreen(inner)) << " in " << Text(area);
                    // rfind from position 0 is a prefix test. Inactive buttons are still measured
                    // above but are left out of the hit test.
                    if (inner->name.rfind("Button_", 0) != 0 || !inner->ActiveInHierarchy()) continue;
                    const platform::Rect r = OnScreen(inner);
                    const platform::UiRaycastResult hit = platform::EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2});
                    ASSERT_TRUE(hit.IsValid()) << inner->name;
                    // The topmost hit at a button's centre may be a child drawn over it, such as
                    // its label, so a direct child counts as the button.
                    EXPECT_TRUE(hit.object.Get() == inner || hit.object->Parent() == inner)
                        << inner->name << " hit " << hit.object->Path();
                }
            }
            // Removed before the next popup opens, so that neither the last-child lookup nor the
            // raycasts meet the old one.
            platform::Destroy(popUp);
            app->Step();
        }
    }
    platform::Screen::ClearSafeArea();
}

// Drawn for 16:9, the popups show there exactly as designed.
TEST(FitToSafeArea, OnTheScreenTheyAreDrawnForNothingIsScaled) {
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    platform::SceneObject* canvas = testing::MakeCanvas();
    GameController* controller = testing::MakeGameController();
    app->Step();
    controller->OpenPopUp("HelpPopUp");
    app->RunFor(0.3f);
    platform::SceneObject* popUp = canvas->Child(canvas->ChildCount() - 1);
    auto* fit = popUp->GetComponent<FitToSafeArea>();
    ASSERT_NE(fit, nullptr) << "every popup opened gets one";
    // Exact comparison works because Fit snaps every scale above 0.995 to 1: a computed 0.997 is
    // stored as 1.0.
    EXPECT_EQ(fit->FittedScale(), 1.0f);
    EXPECT_EQ(popUp->transform.localScale.x, 1.0f);

    app->app().ResizeWindow(2400, 1080);
    app->Step(2);
    EXPECT_LT(fit->FittedScale(), 0.95f) << "a resize while it is open fits it again";
}

}  // namespace
}  // namespace huebloom
