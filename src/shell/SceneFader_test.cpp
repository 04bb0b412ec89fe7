/*
 * Plays transitions in simulated time and checks the overlay, the pointer input and the scene
 * stack at chosen moments, then does the same for the start screen's strokes and its move to the
 * main menu. The times are picked on either side of the routine's turning points: with 2 s of
 * fading the load comes at 1 s, the fade-out starts at 2 s and the layer goes at 3 s. Transition
 * tests that need a second move or a free screen therefore run past 3 s first. The start screen
 * tests build their own app instead of using the fixture.
 */
#include "shell/SceneFader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/ShellTestSupport.h"
#include "shell/SplashScreen.h"

namespace huebloom {
namespace {

using platform::testing::HeadlessApp;

// The overlay's alpha, or -1 when there is no overlay.
float OverlayAlpha() {
    // A result of -1 lies outside the range of alpha, so a missing overlay differs from a fully
    // transparent one, which gives 0.
    if (!SceneFader::canvasObject) return -1;
    platform::SceneObject* o = SceneFader::canvasObject->FindChild("Overlay");
    auto* image = o ? o->GetComponent<platform::Image>() : nullptr;
    return image ? image->color.a : -1;
}

// The controller is made directly rather than by loading the start scene, so the tests begin with
// no transition running.
class SceneFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        controller = testing::MakeGameController();
        app->Step();
    }
    std::unique_ptr<HeadlessApp> app;
    GameController* controller = nullptr;
};

// Follows one transition from the call to the end; the running total is 0.95, 1.05, 1.9, 2.9 and
// 3.05 s.
TEST_F(SceneFaderTest, OverlayLivesThreeSecondsAndTheLoadStartsOneSecondAfterTheCall) {
    SceneFader::PlayTransition("2.MainMenu", controller->sceneTransitionTime);

    ASSERT_TRUE(SceneFader::canvasObject) << "the transition's own layer exists from the call on";
    auto* layer = SceneFader::canvasObject->GetComponent<platform::UiLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->sortingOrder, 20);
    EXPECT_TRUE(layer->pointerInput);
    EXPECT_EQ(layer->renderMode, platform::UiRenderMode::Overlay);
    // The pointer is used again after the load, which works because the overlay hangs under a
    // layer that survives scene loads.
    platform::SceneObject* overlay = SceneFader::canvasObject->FindChild("Overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->SiblingIndex(), 0) << "the overlay is the layer's first child";
    EXPECT_FLOAT_EQ(overlay->transform.localScale.x, 1.3f);
    // The routine runs up to its first wait inside the call, so the overlay can be examined before
    // a single frame has passed.
    EXPECT_FLOAT_EQ(OverlayAlpha(), 0.0f);
    EXPECT_NE(SceneFader::canvasObject->FindChild("SceneFader"), nullptr) << "the fader sits under its layer";

    app->RunFor(0.95f);
    EXPECT_EQ(GlobalVariables::Depth(), 0) << "nothing is loaded before the midpoint";
    EXPECT_GT(OverlayAlpha(), 0.8f) << "fading in towards white";
    // Now 1.05 s, just past the midpoint.
    app->RunFor(0.1f);
    ASSERT_EQ(GlobalVariables::Depth(), 1) << "the load starts 1 s after the call";
    EXPECT_EQ(GlobalVariables::TopScene(), "2.MainMenu");
    EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
    // The colour is set outright at the midpoint, but the scale stays where its tween left it,
    // hence the tolerance.
    EXPECT_NEAR(overlay->transform.localScale.x, 1.5f, 1e-3);

    app->RunFor(0.85f);  // 1.9 s: still held white over the new screen
    EXPECT_FLOAT_EQ(OverlayAlpha(), 1.0f);
    app->RunFor(1.0f);  // 2.9 s: fading out
    ASSERT_TRUE(SceneFader::canvasObject) << "the overlay is present for 3 s";
    // The fade-out began at about 2 s and lasts 1 s, so little of the overlay is left at 2.9 s.
    EXPECT_LT(OverlayAlpha(), 0.2f);
    app->RunFor(0.15f);  // 3.05 s
    EXPECT_FALSE(SceneFader::canvasObject) << "the layer, overlay and fader are gone after 3 s";
    EXPECT_EQ(GlobalVariables::Depth(), 1);
}

TEST_F(SceneFaderTest, ThePointerCannotReachTheScreenWhileTheOverlayIsUp) {
    platform::SceneObject* canvas = testing::MakeCanvas();
    canvas->SurviveSceneLoads();  // stands for whatever screen is shown under the fade
    platform::SceneObject* b = platform::CreateObject("Button_Under", canvas);
    platform::UiRect& r = b->AddRect();
    // The button fills the whole canvas, so a click in the centre of the screen is sure to be over
    // it.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.SetOffsets({0, 0}, {0, 0});
    b->AddComponent<platform::Image>();
    auto* button = b->AddComponent<platform::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    app->Step();

    const platform::Vector2 centre = platform::Screen::Size() * 0.5f;
    // Move, press and release each get a frame of their own, so that the press and the release are
    // seen one after the other.
    auto click = [&] {
        platform::Input::InjectMouseMove(centre);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
        app->Step();
    };
    // A control click: without it, a button that does not work at all would pass the check during
    // the transition.
    click();
    ASSERT_EQ(clicks, 1) << "the button works before any transition";

    SceneFader::PlayTransition("2.MainMenu", 2.0f);
    app->Step();
    click();
    // The first click falls in the fade-in and the next one about 1.5 s in, after the load, so
    // both halves of the transition are tried.
    app->RunFor(1.5f);
    click();
    EXPECT_EQ(clicks, 1) << "clicks during the transition are taken by the overlay";

    // Brings the total past 3 s, when the layer has been destroyed.
    app->RunFor(1.6f);
    ASSERT_FALSE(SceneFader::canvasObject);
    click();
    EXPECT_EQ(clicks, 2) << "input reaches the screen again once the overlay is gone";
}

// Forward and back moves, each run to its end; the stack after each.
TEST_F(SceneFaderTest, StackFollowsForwardAndBackMoves) {
    GlobalVariables::currentPaintCategory = "Bucket";  // the gallery shows its mode's strip
    // Each row gives a move and the stack expected after it. Going back from "5.Bucket" at depth
    // 3, for example, leaves depth 2 with "3.DrawingMenu" on top.
    struct Move {
        const char* scene;  // nullptr: back
        size_t depth;
        const char* top;
    } moves[] = {
        {"2.MainMenu", 1, "2.MainMenu"}, {"3.DrawingMenu", 2, "3.DrawingMenu"},
        {"5.Bucket", 3, "5.Bucket"},     {nullptr, 2, "3.DrawingMenu"},
        {"4.Brush", 3, "4.Brush"},       {nullptr, 2, "3.DrawingMenu"},
        {nullptr, 1, "2.MainMenu"},      {"7.Splash", 2, "7.Splash"},
        {nullptr, 1, "2.MainMenu"},
    };
    // Collects the moves made so far, so that a failure names the whole route that led to it.
    std::vector<std::string> path;
    for (const Move& m : moves) {
        if (m.scene) {
            SceneFader::PlayTransition(m.scene, 2.0f);
            path.push_back(m.scene);
        } else {
            // The flag is set anew for each move back, because the load clears it; the empty name
            // is not used on that path.
            GlobalVariables::isGoingBack = true;
            SceneFader::PlayTransition("", 2.0f);
            path.push_back("back");
        }
        // Longer than the 3 s of a transition, so the next move starts with no layer left over.
        app->RunFor(3.1f);
        std::string where;
        for (const auto& p : path) where += p + " ";
        // Stops the test at the first wrong depth, since the later rows build on this one.
        ASSERT_EQ(GlobalVariables::currentScene.size(), m.depth) << "after " << where;
        EXPECT_EQ(GlobalVariables::TopScene(), m.top) << "after " << where;
        EXPECT_FALSE(GlobalVariables::isGoingBack) << "cleared by the load, after " << where;
    }
}

TEST_F(SceneFaderTest, GoingBackIsDecidedAtTheMidpointNotAtTheCall) {
    // Two entries are set directly, so that going back has a scene to return to.
    GlobalVariables::currentScene = {"2.MainMenu", "3.DrawingMenu"};
    SceneFader::PlayTransition("5.Bucket", 2.0f);
    app->RunFor(0.5f);
    GlobalVariables::isGoingBack = true;  // set after the call, before the midpoint
    app->RunFor(3.0f);
    // A flag read at the call would have pushed "5.Bucket" and left three entries. Read at the
    // midpoint it pops "3.DrawingMenu" instead, and the name passed in is ignored.
    EXPECT_EQ(GlobalVariables::currentScene, std::vector<std::string>{"2.MainMenu"});
}

// ---------------------------------------------------------------------------------------------
// The start screen, through the real start scene.

TEST(StartScreen, MovesToTheMainMenuAndTheAppWideObjectsSurvive) {
    auto app = testing::StartApp("1.Start");
    ASSERT_TRUE(app->Ok());
    ASSERT_TRUE(GameController::Instance) << "the start scene carries the game controller";
    EXPECT_FALSE(SceneFader::canvasObject) << "no transition in the first frame";
    app->RunFor(0.12f);
    EXPECT_TRUE(SceneFader::canvasObject) << "the move to the main menu starts 0.1 s after the start";
    // About 1.12 s since the start: the transition began at 0.1 s, so its midpoint has just
    // passed.
    app->RunFor(1.0f);
    // The name is pushed before the scene is asked for, so the stack can be checked even where the
    // next line skips the rest.
    EXPECT_EQ(GlobalVariables::currentScene, std::vector<std::string>{"2.MainMenu"});
    if (!platform::SceneLayoutExists("2.MainMenu")) GTEST_SKIP() << "the main menu's layout is not built yet";
    // Lets the transition finish, so that what is still found has outlived the change of scene.
    app->RunFor(2.5f);
    for (const char* name : {"GameController", "AudioManager", "APIManager", "ServicesStartup"})
        EXPECT_NE(platform::FindObject(name), nullptr) << name << " survives the load of the main menu";
    EXPECT_EQ(platform::FindObject("SplashScreen"), nullptr) << "the start screen itself is gone";
}

TEST(StartScreen, StrokesFillOneAfterAnotherAndTheLastIsLeftAsLaidOut) {
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    platform::SceneObject* canvas = testing::MakeCanvas();
    std::vector<platform::Image*> images;
    for (int k = 0; k < 3; ++k) {
        platform::SceneObject* o = platform::CreateObject("Stroke_" + std::to_string(k), canvas);
        o->AddRect();
        auto* image = o->AddComponent<platform::Image>();
        image->type = platform::ImageType::Filled;
        // The last image starts at 0.25, a value that neither an empty nor a finished stroke has,
        // so any change to it would show.
        image->fillAmount = k < 2 ? 0.0f : 0.25f;
        images.push_back(image);
    }
    platform::SceneObject* s = platform::CreateObject("SplashScreen", canvas);
    auto* splash = s->AddComponent<SplashScreen>();
    splash->splashShowTime = 1000;  // this test watches the strokes only
    // The images are handed over before the first frame runs.
    for (auto* image : images) splash->strokeImages.emplace_back(image);

    app->RunFor(0.2f + 0.75f);
    EXPECT_NEAR(images[0]->fillAmount, 0.5f, 0.05f) << "half of 1.5 s after the 0.2 s delay";
    EXPECT_FLOAT_EQ(images[1]->fillAmount, 0.0f);
    // At 1.75 s the first stroke, due to end at 0.2 + 1.5 = 1.7 s, is full and the second has just
    // begun.
    app->RunFor(0.8f);
    EXPECT_FLOAT_EQ(images[0]->fillAmount, 1.0f);
    EXPECT_EQ(splash->i, 1);
    EXPECT_GT(images[1]->fillAmount, 0.0f);
    // At 4.75 s the second stroke has had ample time for its own 1.5 s.
    app->RunFor(3.0f);
    EXPECT_FLOAT_EQ(images[1]->fillAmount, 1.0f);
    EXPECT_EQ(splash->i, 2);
    EXPECT_FLOAT_EQ(images[2]->fillAmount, 0.25f) << "the last image is never animated";
}

TEST(StartScreen, AMissingStrokeIsReportedAndNotSkipped) {
    auto app = testing::StartApp();
    ASSERT_TRUE(app->Ok());
    platform::SceneObject* s = platform::CreateObject("SplashScreen");
    auto* splash = s->AddComponent<SplashScreen>();
    splash->splashShowTime = 1000;
    // The list has the right length but its references are empty, so the fault lies in the entries
    // and not in their number.
    splash->strokeImages.resize(3);  // entries that point at nothing
    // Past the 0.2 s delay, so the first stroke has been attempted.
    app->RunFor(0.5f);
    EXPECT_TRUE(app->Log().Contains("Index out of Bounds"));
    EXPECT_EQ(splash->i, 0);
}

}  // namespace
}  // namespace huebloom
