/*
 * Checks the idle decision and the wait time against one table of frame activities, then the
 * redraw flag by itself. Each activity row differs from the quiet one in a single field, so a
 * failure points at the condition that broke.
 */
#include "platform/core/redraw.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

FrameActivity Act(bool input, bool redraw, bool tweens, bool loading, std::optional<double> nextRoutine) {
    FrameActivity a;
    a.input = input;
    a.redrawRequested = redraw;
    a.tweensRunning = tweens;
    a.sceneLoading = loading;
    a.nextRoutine = nextRoutine;
    return a;
}

TEST(IdleFrameTest, AFrameIsQuietOnlyWhenNothingMovesOrWillMoveByTheNextFrame) {
    struct Case {
        const char* what;
        FrameActivity activity;
        bool quiet;
        double wait;
    } cases[] = {
        {"nothing at all", Act(false, false, false, false, std::nullopt), true, kMaxIdleWaitSeconds},
        {"input arrived", Act(true, false, false, false, std::nullopt), false, kMaxIdleWaitSeconds},
        {"a texture changed", Act(false, true, false, false, std::nullopt), false, kMaxIdleWaitSeconds},
        {"a tween runs", Act(false, false, true, false, std::nullopt), false, kMaxIdleWaitSeconds},
        {"a scene loads", Act(false, false, false, true, std::nullopt), false, kMaxIdleWaitSeconds},
        {"a routine resumes next frame", Act(false, false, false, false, 0.0), false, 0},
        {"a routine waits 0.1 s", Act(false, false, false, false, 0.1), true, 0.1},
        {"a routine waits 3 s", Act(false, false, false, false, 3.0), true, kMaxIdleWaitSeconds},
    };
    // The wait depends on the next routine alone, so rows that aren't quiet still expect the 0.25
    // s maximum; a 3 s routine is cut to that too.
    for (const Case& c : cases) {
        EXPECT_EQ(c.quiet, FrameIsQuiet(c.activity)) << c.what;
        EXPECT_DOUBLE_EQ(c.wait, IdleWaitSeconds(c.activity)) << c.what;
    }
}

TEST(IdleFrameTest, ARedrawRequestIsTakenOnce) {
    // The flag is shared by the whole process, so whatever an earlier test left in it is cleared
    // first.
    TakeRedrawRequest();
    EXPECT_FALSE(TakeRedrawRequest());
    RequestRedraw();
    // Two requests before a take count as one.
    RequestRedraw();
    EXPECT_TRUE(TakeRedrawRequest());
    EXPECT_FALSE(TakeRedrawRequest());
}

}  // namespace
}  // namespace platform
