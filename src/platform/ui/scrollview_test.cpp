#include "platform/ui/scrollview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

// A 400 x 100 viewport at (100, 300) whose content holds five 200 x 100 pages in a row (1000 wide,
// so 600 can scroll), with a horizontal scrollbar below it.
class ScrollViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* root = ImageBox("Scroll", canvas, 100, 300, 500, 400);
        view = AddScrollView(root);
        content = view->content.Get();

        SceneObject* bar = ImageBox("Bar", canvas, 100, 250, 500, 270);
        SceneObject* area = Box("Area", bar, 0, 0, 400, 20);
        SceneObject* handle = ImageBox("Handle", area, 0, 0, 0, 0);
        scrollbar = bar->AddComponent<Scrollbar>();
        scrollbar->handleRect = handle;
        view->horizontalScrollbar = scrollbar;
        Step(2);
    }
    float ContentX() const { return content->Rect()->anchoredPosition.x; }
    // A scroll view on `root` whose content is the row of five pages.
    ScrollView* AddScrollView(SceneObject* root) {
        auto* v = root->AddComponent<ScrollView>();
        root->AddComponent<RectMask>();
        SceneObject* c = Box("Content", root, 0, 0, 0, 100);
        c->Rect()->anchorMin = c->Rect()->anchorMax = Vector2(0, 0);
        auto* row = c->AddComponent<HorizontalLayoutGroup>();
        row->childAlignment = TextAnchor::MiddleLeft;
        c->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
        for (int i = 0; i < 5; ++i) ImageBox("Page" + std::to_string(i), c, 0, 0, 200, 100);
        v->content = c;
        return v;
    }

    ScrollView* view = nullptr;
    Scrollbar* scrollbar = nullptr;
    SceneObject* content = nullptr;
};

TEST_F(ScrollViewTest, ContentSizeAndScrollbarStartInStep) {
    EXPECT_FLOAT_EQ(UiLayout::LocalRect(content).width, 1000);
    EXPECT_FLOAT_EQ(scrollbar->Size(), 0.4f);
    EXPECT_FLOAT_EQ(scrollbar->Value(), 0);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    // The pages sit in a row from the content's left edge.
    EXPECT_FLOAT_EQ(UiLayout::WorldCorners(content->Child(2))[0].x, 100 + 400);
}

TEST_F(ScrollViewTest, ScaledToNothingAndBackItKeepsAUsablePosition) {
    SceneObject* root = view->Owner();
    root->transform.localScale = {0, 0, 0};
    Step(3);
    root->transform.localScale = {1, 1, 1};
    Step(3);
    EXPECT_TRUE(std::isfinite(ContentX()));
    EXPECT_FLOAT_EQ(ContentX(), 0);
    EXPECT_FLOAT_EQ(scrollbar->Value(), 0);
}

// A strip that is scaled to nothing before its first frame (it grows when shown) still knows where
// its content is: nothing pulls the content towards an end while it is invisible.
TEST_F(ScrollViewTest, AViewThatStartsScaledToNothingKeepsItsContentInPlace) {
    SceneObject* root = ImageBox("Strip", canvas, 100, 500, 500, 600);
    root->transform.localScale = {0, 0, 0};
    ScrollView* strip = AddScrollView(root);
    SceneObject* row = strip->content.Get();
    Step(10);
    EXPECT_FLOAT_EQ(0, row->Rect()->anchoredPosition.x);
    EXPECT_FLOAT_EQ(0, strip->HorizontalNormalizedPosition());
    root->transform.localScale = {1, 1, 1};
    Step(3);
    EXPECT_FLOAT_EQ(0, row->Rect()->anchoredPosition.x);
    EXPECT_FLOAT_EQ(UiLayout::WorldCorners(row->Child(2))[0].x, 100 + 400) << "the pages are where a view never scaled has them";
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAndTheScrollbarFollows) {
    TouchDown(0, {450, 350});
    TouchMove(0, {440, 350});  // the drag begins here, at the threshold
    TouchMove(0, {290, 350});
    TouchMove(0, {140, 350});
    EXPECT_TRUE(view->IsDragging());
    EXPECT_FLOAT_EQ(ContentX(), -300) << "the content follows the pointer from where the drag began";
    EXPECT_NEAR(scrollbar->Value(), 0.5f, 1e-4);
    TouchUp(0);
    EXPECT_FALSE(view->IsDragging());
    // Inertia carries it on, then it comes to rest within the ends.
    const float released = ContentX();
    Step(3);
    EXPECT_LT(ContentX(), released);
    app->RunFor(4);
    EXPECT_EQ(view->Velocity(), Vector2(0, 0));
    EXPECT_GE(ContentX(), -600.01f);
    EXPECT_NEAR(scrollbar->Value(), -ContentX() / 600, 1e-3);
}

TEST_F(ScrollViewTest, SettingTheScrollbarMovesTheContent) {
    scrollbar->SetValue(1);
    EXPECT_FLOAT_EQ(ContentX(), -600);
    scrollbar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(ContentX(), -150);
    Step(2);
    EXPECT_FLOAT_EQ(ContentX(), -150) << "the view's echo does not move it again";
    EXPECT_NEAR(view->HorizontalNormalizedPosition(), 0.25f, 1e-5);
}

TEST_F(ScrollViewTest, DraggingTheScrollbarHandleScrollsTheContent) {
    // The handle covers 0.4 of the 400 px track: (100..260, 250..270). Dragging it 120 px to the
    // right moves the value by 120 / 240 of the remaining track.
    TouchDown(0, {150, 260});
    TouchMove(0, {200, 260});
    TouchMove(0, {270, 260});
    EXPECT_NEAR(scrollbar->Value(), 0.5f, 1e-4);
    EXPECT_NEAR(ContentX(), -300, 1e-2);
    TouchUp(0);
    Step(2);
    EXPECT_NEAR(ContentX(), -300, 1e-2) << "no inertia from a scrollbar drag";
    // A press on the track beside the handle moves a page towards it.
    Tap({480, 260});
    EXPECT_NEAR(scrollbar->Value(), 0.9f, 1e-4);
}

TEST_F(ScrollViewTest, PastTheEndItStretchesLessThanThePointerAndSpringsBack) {
    TouchDown(0, {150, 350});
    TouchMove(0, {160, 350});
    TouchMove(0, {360, 350});  // 200 px to the right, past the left end
    const float stretched = ContentX();
    EXPECT_GT(stretched, 0);
    EXPECT_LT(stretched, 200);
    TouchUp(0);
    app->RunFor(2);
    EXPECT_NEAR(ContentX(), 0, 0.5f);
}

TEST_F(ScrollViewTest, ClampedContentFollowsTheDragAndStopsAtBothEnds) {
    view->movementType = MovementType::Clamped;
    TouchDown(0, {450, 350});
    TouchMove(0, {440, 350});
    TouchMove(0, {240, 350});
    EXPECT_NEAR(ContentX(), -200, 0.5f) << "inside its range the content follows the finger";
    TouchMove(0, {-360, 350});  // 800 px to the left, past the right end
    EXPECT_FLOAT_EQ(ContentX(), -600);
    TouchUp(0);
    Step(2);
    EXPECT_FLOAT_EQ(ContentX(), -600) << "no stretch to spring back from";
    TouchDown(0, {150, 350});
    TouchMove(0, {160, 350});
    TouchMove(0, {960, 350});  // 800 px to the right, past the left end
    EXPECT_FLOAT_EQ(ContentX(), 0);
    TouchUp(0);
}

}  // namespace
}  // namespace platform
