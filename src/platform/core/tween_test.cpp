/*
 * Checks the easing curves directly, then runs tweens through the headless app at a fixed 0.1 s
 * per frame, so that a number of steps translates into an exact share of the duration. The tests
 * cover normal completion, stopping, loss of the target and failing callbacks, and mostly end by
 * checking that the runner's list is empty.
 */
#include "platform/core/tween.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/testing/headless_app.h"

namespace platform {
namespace {

using testing::HeadlessApp;

TEST(Ease, OutQuadEndpointsAndMiddle) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0), 0);
    // By the formula, -0.5 * (0.5 - 2) = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 1), 1);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 2), 1) << "progress is clamped";
}

class TweenTest : public ::testing::Test {
protected:
    static testing::HeadlessOptions TenthSecondFrames() {
        testing::HeadlessOptions o;
        // Ten steps make one second, so app.Step(5) is halfway through a one-second tween.
        o.frameTime = 0.1f;
        return o;
    }
    HeadlessApp app{TenthSecondFrames()};
};

TEST_F(TweenTest, ScaleAndAlphaAtStartMiddleAndEnd) {
    SceneObject* o = CreateObject("Overlay");
    o->transform.localScale = {1.3f, 1.3f, 1.3f};
    auto* g = o->AddComponent<Graphic>();
    g->color = {1, 1, 1, 0};
    bool done = false;
    TweenScale(o, {1.5f, 1.5f, 1.5f}, 1.0f).OnComplete([&] { done = true; });
    TweenAlpha(g, 1.0f, 1.0f);

    EXPECT_FLOAT_EQ(o->transform.localScale.x, 1.3f) << "nothing moves before the next frame";
    app.Step(5);  // 0.5 s: out-quad gives 0.75 of the way
    // The scale has 0.2 to cover, so three quarters of the way is 1.3 + 0.15 = 1.45.
    EXPECT_NEAR(o->transform.localScale.x, 1.3f + 0.2f * 0.75f, 1e-5);
    EXPECT_NEAR(g->color.a, 0.75f, 1e-5);
    EXPECT_FALSE(done);
    app.Step(5);
    EXPECT_NEAR(o->transform.localScale.x, 1.5f, 1e-6);
    EXPECT_NEAR(g->color.a, 1.0f, 1e-6);
    EXPECT_TRUE(done);
    EXPECT_EQ(app.Runtime().Tweens().Count(), 0u);
}

TEST_F(TweenTest, AnchoredPositionSnapsAndStops) {
    SceneObject* o = CreateObject("Menu");
    o->AddRect().anchoredPosition = {0, 0};
    // The ease is replaced before the first step; linear progress makes 0.3 s equal to 0.3 * 101 =
    // 30.3.
    TweenHandle h = TweenAnchoredPositionX(o, 101.0f, 1.0f, Snap::WholeUnits).SetEase(Ease::Linear);
    app.Step(3);
    EXPECT_FLOAT_EQ(o->Rect()->anchoredPosition.x, 30.0f);  // 30.3 snapped
    h.Stop();
    app.Step(3);
    EXPECT_FLOAT_EQ(o->Rect()->anchoredPosition.x, 30.0f);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TweenTest, EndsWhenItsTargetIsDestroyed) {
    SceneObject* o = CreateObject("Gone");
    auto* g = o->AddComponent<Graphic>();
    TweenHandle h = TweenColor(g, Color::Red(), 1.0f);
    app.Step(2);
    Destroy(o);
    // The object goes at the end of the first of these frames, so it takes the second for the
    // runner to find it gone and drop the tween.
    app.Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(app.Runtime().Tweens().Count(), 0u);
}

// A throwing step or completion is logged; the frame and the other tweens go on, and a failed
// step is not retried every frame.
TEST_F(TweenTest, FailingCallbacksAreLoggedAndContained) {
    SceneObject* o = CreateObject("Target");
    int steps = 0;
    TweenHandle failing = TweenFloat(o, 0, 1, 1.0f, [&](float) {
        ++steps;
        throw std::runtime_error("bad step");
    });
    // Lasts a single frame, so its completion runs on the first step. An int is not a
    // std::exception and has no message to log, hence the "unknown exception" text below.
    TweenFloat(o, 0, 1, 0.1f, [](float) {}).OnComplete([] { throw 42; });
    float healthy = 0;
    TweenFloat(o, 0, 1, 0.5f, [&](float v) { healthy = v; });

    app.Step(6);
    // Six frames ran but the setter was entered once, because the first failure stops the tween.
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Tween step failed: bad step"));
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Tween completion failed with an unknown exception"));
    EXPECT_FLOAT_EQ(healthy, 1.0f);
    EXPECT_EQ(app.Runtime().Tweens().Count(), 0u);
}

}  // namespace
}  // namespace platform
