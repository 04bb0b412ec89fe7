/*
 * Drives a swipe strip inside a headless app and checks where it comes to rest, how its pages are
 * scaled, which buttons are live and whether pages sit centred. Build makes the scene and wires
 * the controller; the tests then act through injected mouse input, scrollbar values and arrow
 * presses, let frames run and read the scene back. The scrollbar runs from 0 at the first page to
 * 1 at the last, so page i of N rests at i / (N - 1). Build comes first in a test, wrapped in
 * ASSERT_NO_FATAL_FAILURE, because a fatal check inside it leaves Build but not the test.
 */
#include "shell/SwipeController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/contentsizefitter.h"
#include "platform/ui/horizontallayoutgroup.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/uilayout.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

// Anchors are fractions of the parent. Viewport, for example, spans 0 to 1 across with a size of
// 0, so it takes the parent's width, while its height is a fixed 560.
platform::SceneObject* UiObject(const std::string& name, platform::SceneObject* parent, platform::Vector2 anchorMin,
                                platform::Vector2 anchorMax, platform::Vector2 size) {
    platform::SceneObject* o = platform::CreateObject(name, parent);
    platform::UiRect& r = o->AddRect();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.sizeDelta = size;
    return o;
}

// A gallery strip of N pages built as the screen layouts build theirs: a full-width viewport with a
// scroll view, a row of 440 x 330 pages sized by a layout group and a fitter, and a scrollbar.
class SwipeStripTest : public ::testing::Test {
protected:
    // The screen size is static state that outlives the fixture, so the test that narrows the
    // window would otherwise change the layout of the tests after it.
    void TearDown() override { platform::Screen::SetSize(1280, 720); }
    void Build(int pages) {
        app = testing::StartApp();
        ASSERT_TRUE(app->Ok());
        platform::SceneObject* canvas = testing::MakeCanvas();
        // Built inactive so that every reference is in place before anything starts.
        root = UiObject("ColoringBook_Test", canvas, {0, 0}, {1, 1}, {0, 0});
        root->SetActive(false);

        viewport = UiObject("Viewport", root, {0, 0.5f}, {1, 0.5f}, {0, 560});
        viewport->AddComponent<platform::Image>()->color = platform::Color::Clear();
        strip = UiObject("Pages", viewport, {0, 0}, {0, 1}, {0, 0});
        strip->Rect()->pivot = {0, 0.5f};
        auto* row = strip->AddComponent<platform::HorizontalLayoutGroup>();
        // Page centres lie 440 + 10 = 450 apart, and five pages take 5 * 440 + 4 * 10 = 2240
        // before the controller adds its padding.
        row->spacing = 10;
        row->childAlignment = platform::TextAnchor::MiddleLeft;
        strip->AddComponent<platform::ContentSizeFitter>()->horizontalFit = platform::FitMode::PreferredSize;
        for (int i = 0; i < pages; ++i) {
            platform::SceneObject* page = UiObject("Page_" + std::to_string(i), strip, {0, 1}, {0, 1}, {440, 330});
            page->AddComponent<platform::Image>();
            page->AddComponent<platform::Button>();
        }

        platform::SceneObject* bar = UiObject("Scrollbar", root, {0.5f, 0}, {0.5f, 0}, {420, 18});
        bar->AddComponent<platform::Image>();
        platform::SceneObject* area = UiObject("Sliding Area", bar, {0, 0}, {1, 1}, {0, 0});
        platform::SceneObject* handle = UiObject("Handle", area, {0, 0}, {1, 1}, {0, 0});
        handle->AddComponent<platform::Image>();
        scrollbar = bar->AddComponent<platform::Scrollbar>();
        scrollbar->handleRect = handle;

        auto* view = viewport->AddComponent<platform::ScrollView>();
        view->content = strip;
        view->viewport = viewport;
        // With inertia the view could coast by itself, and the resting values would not be the
        // controller's alone.
        view->inertia = false;
        view->horizontalScrollbar = scrollbar;

        platform::SceneObject* next = UiObject("Button_Next", root, {1, 0.5f}, {1, 0.5f}, {140, 140});
        next->AddComponent<platform::Image>();
        platform::SceneObject* prev = UiObject("Button_Previous", root, {0, 0.5f}, {0, 0.5f}, {140, 140});
        prev->AddComponent<platform::Image>();

        // The controller sits on the strip itself, whose children are the pages; Page(i) relies on
        // the strip having no other children before them.
        swipe = strip->AddComponent<SwipeController>();
        swipe->horizontalScrollbar = bar;
        swipe->referencePanel = viewport;
        swipe->nextButton = next->AddComponent<platform::Button>();
        swipe->prevButton = prev->AddComponent<platform::Button>();
        root->SetActive(true);
        app->RunFor(0.3f);  // start-up and the second padding pass
    }
    // The user holds a finger on the strip, drags it to `value` and lets go.
    void DragTo(float value) {
        // Three frames make the drag: the press is seen, the value changes while the button is
        // down, then the release is seen. The value is set on the scrollbar directly and the
        // pointer stays at one spot. On return the glide has had at most one frame, so callers run
        // the app on before checking where the strip rests.
        platform::Input::InjectMouseMove({3, 3});
        platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
        app->Step();
        scrollbar->SetValue(value);
        app->Step();
        platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
        app->Step();
    }
    platform::SceneObject* Page(int i) { return strip->Child(i); }
    bool Interactable(int i) { return Page(i)->GetComponent<platform::Button>()->interactable; }
    float CentreX(platform::SceneObject* o) {
        // Corners 0 and 2 are diagonal opposites, so the mean of their x values is the centre.
        auto c = platform::UiLayout::WorldCorners(o);
        return (c[0].x + c[2].x) * 0.5f;
    }

    // Build refills the raw pointers below; they must not be used between app.reset() and the next
    // Build.
    std::unique_ptr<platform::testing::HeadlessApp> app;
    platform::SceneObject* root = nullptr;
    platform::SceneObject* viewport = nullptr;
    platform::SceneObject* strip = nullptr;
    platform::Scrollbar* scrollbar = nullptr;
    SwipeController* swipe = nullptr;
};

TEST_F(SwipeStripTest, FivePagesSitAQuarterApartAndTheStripSnapsToTheNearest) {
    // A page's window reaches half a step, 0.125, to either side of its position. The releases at
    // 0.37 and 0.63 fall just outside the middle window of 0.375 to 0.625 and go to pages 1 and 3,
    // while 0.4 is inside it and goes to page 2.
    struct Case {
        float released;
        float expected;
        int page;
    } cases[] = {{0.4f, 0.5f, 2}, {0.37f, 0.25f, 1}, {0.1f, 0.0f, 0}, {0.63f, 0.75f, 3}, {0.9f, 1.0f, 4}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Build(5));
        // Five pages leave four gaps: 1 / (5 - 1) = 0.25.
        EXPECT_FLOAT_EQ(swipe->distance, 0.25f);
        EXPECT_EQ(swipe->pos, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
        DragTo(c.released);
        // This is read after the release frame, so it also requires that the glide leaves
        // scroll_pos at the value last seen while held.
        EXPECT_FLOAT_EQ(swipe->scroll_pos, c.released) << "taken from the scrollbar while held";
        app->RunFor(3.0f);
        EXPECT_NEAR(scrollbar->Value(), c.expected, 1e-3) << "let go at " << c.released;
        for (int i = 0; i < 5; ++i) {
            const float scale = Page(i)->transform.localScale.x;
            EXPECT_NEAR(scale, i == c.page ? 1.0f : 0.6f, 1e-3) << "page " << i << ", let go at " << c.released;
            EXPECT_FLOAT_EQ(Page(i)->transform.localScale.z, 0.0f) << "pages are flat";
            EXPECT_EQ(Interactable(i), i == c.page) << "page " << i << ", let go at " << c.released;
        }
        // Build's assignment starts the new app before the old one is dropped, so without this
        // reset two apps would exist at once.
        app.reset();
    }
}

TEST_F(SwipeStripTest, WhileHeldTheStripFollowsTheFingerAndNothingSnaps) {
    ASSERT_NO_FATAL_FAILURE(Build(5));
    platform::Input::InjectMouseMove({3, 3});
    platform::Input::InjectMouseButton(platform::MouseButton::Left, true);
    app->Step();
    // 0.4 is off every page position, so a glide that started too early would show up as a move
    // towards 0.5.
    scrollbar->SetValue(0.4f);
    app->RunFor(1.0f);
    EXPECT_NEAR(scrollbar->Value(), 0.4f, 1e-4) << "no glide while the finger is down";
    platform::Input::InjectMouseButton(platform::MouseButton::Left, false);
    app->RunFor(1.0f);
    // The tolerance is wider than in the test above because the glide has had one second here
    // instead of three.
    EXPECT_NEAR(scrollbar->Value(), 0.5f, 1e-2) << "the glide starts when the finger lifts";
}

TEST_F(SwipeStripTest, NextAndPreviousStepOnePageAndStopAtTheEnds) {
    ASSERT_NO_FATAL_FAILURE(Build(5));
    app->RunFor(1.0f);
    ASSERT_NEAR(scrollbar->Value(), 0.0f, 1e-3);
    swipe->nextButton->Press();
    app->RunFor(2.0f);
    EXPECT_NEAR(scrollbar->Value(), 0.25f, 1e-3);
    // Three more steps go from 0.25 to 1.0. Each press is given time to settle, since a step is
    // counted from where the bar is.
    for (int k = 0; k < 3; ++k) {
        swipe->nextButton->Press();
        app->RunFor(2.0f);
    }
    ASSERT_NEAR(scrollbar->Value(), 1.0f, 1e-3);
    ASSERT_TRUE(Interactable(4));

    swipe->nextButton->Press();  // past the last page: outside every page's window
    app->RunFor(1.0f);
    EXPECT_NEAR(scrollbar->Value(), 1.0f, 1e-3) << "nothing moves";
    EXPECT_NEAR(Page(4)->transform.localScale.x, 1.0f, 1e-3) << "no page changes scale";
    EXPECT_NEAR(Page(3)->transform.localScale.x, 0.6f, 1e-3);
    EXPECT_TRUE(Interactable(4));

    // From 1.0 one step back is 0.75. Had the press past the end been remembered as 1.25, this
    // step would end at 1.0 instead.
    swipe->prevButton->Press();
    app->RunFor(2.0f);
    EXPECT_NEAR(scrollbar->Value(), 0.75f, 1e-3) << "Previous steps back from where the bar is";
}

TEST_F(SwipeStripTest, EachArrowShowsOnlyWhereThereIsAPageToStepTo) {
    ASSERT_NO_FATAL_FAILURE(Build(3));
    app->RunFor(1.0f);
    // The lambda captures by reference and reads swipe when called, so it also serves the one-page
    // strip built further down.
    auto shown = [&] {
        return std::make_pair(swipe->prevButton->Owner()->ActiveSelf(), swipe->nextButton->Owner()->ActiveSelf());
    };
    EXPECT_EQ(shown(), std::make_pair(false, true)) << "the first page";
    swipe->nextButton->Press();
    app->RunFor(2.0f);
    EXPECT_EQ(shown(), std::make_pair(true, true)) << "the middle page";
    swipe->nextButton->Press();
    app->RunFor(2.0f);
    EXPECT_EQ(shown(), std::make_pair(true, false)) << "the last page";
    // Getting back by a drag shows that the arrows follow the strip's position and not just the
    // presses.
    DragTo(0);
    app->RunFor(2.0f);
    EXPECT_EQ(shown(), std::make_pair(false, true)) << "dragged back to the first";

    app.reset();
    ASSERT_NO_FATAL_FAILURE(Build(1));
    app->RunFor(1.0f);
    EXPECT_EQ(shown(), std::make_pair(false, false)) << "a strip of one page";
}

TEST_F(SwipeStripTest, TheFirstAndLastPageCanBeCentredInTheViewport) {
    ASSERT_NO_FATAL_FAILURE(Build(5));
    const float viewportWidth = platform::UiLayout::LocalRect(viewport).width;
    // Half the room beside a page goes on each side: a viewport 1280 wide gives (1280 - 440) / 2 =
    // 420. The strip is then 2240 + 840 = 3080 wide and can travel 1800, which is four steps of
    // 450, so equal scrollbar steps match page centres. The cast drops a half unit, hence the
    // tolerance of 1 on the centres.
    const int padding = static_cast<int>((viewportWidth - 440) * 0.5f);
    EXPECT_EQ(strip->GetComponent<platform::HorizontalLayoutGroup>()->padding.left, padding);
    EXPECT_EQ(strip->GetComponent<platform::HorizontalLayoutGroup>()->padding.right, padding);
    app->RunFor(1.0f);
    EXPECT_NEAR(CentreX(Page(0)), CentreX(viewport), 1.0f) << "the first page in the middle";
    DragTo(1.0f);
    app->RunFor(2.0f);
    EXPECT_NEAR(CentreX(Page(4)), CentreX(viewport), 1.0f) << "the last page in the middle";

    // A narrower window: the padding follows the viewport and the centred page stays centred.
    platform::Screen::SetSize(900, 720);
    app->RunFor(1.5f);  // the strip glides back onto its page
    const float narrower = platform::UiLayout::LocalRect(viewport).width;
    // If the resize had not reached the layout, the checks below would pass on the old width and
    // prove nothing.
    ASSERT_NE(narrower, viewportWidth);
    EXPECT_EQ(strip->GetComponent<platform::HorizontalLayoutGroup>()->padding.left, static_cast<int>((narrower - 440) * 0.5f));
    EXPECT_NEAR(CentreX(Page(4)), CentreX(viewport), 1.0f) << "after the resize";
}

TEST_F(SwipeStripTest, OnePageStaysStillInTheMiddleAndReactsToTaps) {
    ASSERT_NO_FATAL_FAILURE(Build(1));
    EXPECT_TRUE(std::isfinite(swipe->distance)) << "one page must not divide by zero";
    // One page plus its padding is as wide as the viewport, so there is nothing to scroll; the
    // value is compared with itself and not with a fixed number.
    const float before = scrollbar->Value();
    app->RunFor(2.0f);
    EXPECT_FLOAT_EQ(scrollbar->Value(), before) << "the strip keeps still";
    EXPECT_TRUE(std::isfinite(scrollbar->Value()));
    EXPECT_NEAR(Page(0)->transform.localScale.x, 1.0f, 1e-3);
    EXPECT_TRUE(Interactable(0));
    EXPECT_NEAR(CentreX(Page(0)), CentreX(viewport), 1.0f) << "the single page is centred";
    EXPECT_EQ(swipe->CentredPage(), 0);

    swipe->nextButton->Press();
    swipe->prevButton->Press();
    app->RunFor(1.0f);
    EXPECT_FLOAT_EQ(scrollbar->Value(), before) << "Next and Previous have nowhere to go";
    EXPECT_NEAR(CentreX(Page(0)), CentreX(viewport), 1.0f);
}

TEST_F(SwipeStripTest, AnEmptyStripDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Build(0));
    app->RunFor(0.5f);
    // -1 stands for no page, and the press below must get by without a page to step to.
    EXPECT_EQ(swipe->CentredPage(), -1);
    swipe->nextButton->Press();
    app->RunFor(0.5f);
    EXPECT_TRUE(std::isfinite(scrollbar->Value()));
}

}  // namespace
}  // namespace huebloom
