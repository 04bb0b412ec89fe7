/*
 * Runs routines of a test component through a headless app and checks on which frame they resume,
 * how they nest and what ends them. The component's routines append to a list of steps, and the
 * tests compare that list after an exact number of frames. The first resume happens inside
 * StartRoutine, so step counts include it.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/testing/headless_app.h"
#include "platform/core/time.h"

namespace platform {
namespace {

using testing::HeadlessApp;

class Host : public Component {
public:
    std::vector<std::string> steps;
    int64_t resumedOnFrame = -1;
    bool flag = false;

    Routine Wait(float seconds) {
        int64_t startFrame = Time::frameCount();
        co_await WaitForSeconds(seconds);
        // Stored as a distance from the starting frame, so a test needn't know the app's absolute
        // frame number.
        resumedOnFrame = Time::frameCount() - startFrame;
        steps.push_back("waited");
    }
    Routine Child() {
        steps.push_back("child begins");
        co_await NextFrame{};
        steps.push_back("child ends");
    }
    Routine Parent() {
        steps.push_back("parent begins");
        // The child runs up to its own wait before this line suspends the parent, which is why
        // "child begins" appears without a frame passing.
        co_await Child();
        steps.push_back("parent resumes");
        co_await WaitUntil([this] { return flag; });
        steps.push_back("flag seen");
    }
    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }
    // Adds one tick at the start and one per frame, so the list's size tells how many frames it
    // lived.
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    HeadlessApp app;  // 1/60 s frames
    // Declared after the app because members are initialised in order, and the app has to exist
    // when the object is created.
    Host* host = CreateObject("Host")->AddComponent<Host>();
};

// A 0.1 s wait started during a frame resumes on the 6th frame after it: frame k has time
// t0 + k/60, and 6/60 reaches the deadline (within float rounding, which the scheduler allows for).
TEST_F(RoutineTest, WaitForSecondsResumesOnTheSixthFrame) {
    host->StartRoutine(host->Wait(0.1f));
    app.Step(5);
    EXPECT_TRUE(host->steps.empty());
    app.Step(1);
    EXPECT_EQ(host->resumedOnFrame, 6);

    host->steps.clear();
    host->StartRoutine(host->Wait(0.5f));
    app.Step(29);
    EXPECT_TRUE(host->steps.empty());
    app.Step(1);
    // 0.5 s at 60 frames a second is 30 frames.
    EXPECT_EQ(host->resumedOnFrame, 30);
}

// What an idle screen may sleep for: until the earliest timed wait ends, not at all while a routine
// resumes every frame, as long as it likes when none waits.
TEST_F(RoutineTest, TheSchedulerTellsWhenTheNextRoutineResumes) {
    RoutineScheduler& routines = app.Runtime().Routines();
    EXPECT_FALSE(routines.SecondsUntilNextResume());
    host->StartRoutine(host->Wait(0.5f));
    ASSERT_TRUE(routines.SecondsUntilNextResume());
    EXPECT_NEAR(0.5, *routines.SecondsUntilNextResume(), 1e-6);
    app.Step(6);
    // Six frames take 6/60 = 0.1 s off the 0.5 s wait. The tolerance is wider than above because
    // the time is now a sum of frame steps.
    EXPECT_NEAR(0.4, *routines.SecondsUntilNextResume(), 1e-4);
    RoutineHandle ticking = host->StartRoutine(host->Forever());
    // The routine waiting for the next frame wins over the timed one with 0.4 s left.
    EXPECT_EQ(0, *routines.SecondsUntilNextResume());
    ticking.Stop();
    // 6 + 30 = 36 frames, past the 30 the timed wait needs.
    app.Step(30);
    EXPECT_FALSE(routines.SecondsUntilNextResume()) << "both are over";
}

TEST_F(RoutineTest, RunsAtOnceThenNestsAndWaits) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"parent begins", "child begins"}));
    // One frame ends the child and resumes the parent, which then stops at the flag.
    app.Step();
    EXPECT_EQ(host->steps.back(), "parent resumes");
    app.Step(3);
    EXPECT_EQ(host->steps.back(), "parent resumes");
    host->flag = true;
    app.Step();
    EXPECT_EQ(host->steps.back(), "flag seen");
    EXPECT_EQ(app.Runtime().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, EndsThroughItsHandleOrWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(RoutineHandle&)> end;
    };
    const Case cases[] = {
        {"handle", [](RoutineHandle& h) { h.Stop(); }},
        {"deactivated owner", [this](RoutineHandle&) { host->Owner()->SetActive(false); }},
        {"destroyed owner", [this](RoutineHandle&) { Destroy(host->Owner()); }},
    };
    for (const Case& c : cases) {
        host->steps.clear();
        RoutineHandle h = host->StartRoutine(host->Forever());
        app.Step(2);
        // One tick at the start and two from the frames.
        EXPECT_EQ(host->steps.size(), 3u) << c.name;
        c.end(h);
        app.Step(3);
        EXPECT_FALSE(h.IsRunning()) << c.name;
        EXPECT_EQ(app.Runtime().Routines().RunningCount(), 0u) << c.name;
        // The destroyed owner is left out because `host` went with its object and can no longer be
        // read. For the same reason that case has to come last.
        if (std::string(c.name) == "handle" || std::string(c.name) == "deactivated owner") {
            EXPECT_EQ(host->steps.size(), 3u) << c.name;
        }
        // The next case needs an active owner, or its routine would be refused.
        if (std::string(c.name) == "deactivated owner") host->Owner()->SetActive(true);
    }
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    host->StartRoutine(host->Fails());
    host->StartRoutine(host->Forever());
    app.Step(3);
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Routine of Host on 'Host' failed: bad step"));
    EXPECT_EQ(app.Runtime().Routines().RunningCount(), 1u);
    // One tick at the start and three from the frames: the failure on the first of them didn't
    // disturb the other routine.
    EXPECT_EQ(host->steps.size(), 4u);
}

TEST_F(RoutineTest, RefusedOnAnInactiveOwner) {
    host->Owner()->SetActive(false);
    // A refused start gives an empty handle and runs nothing, not even the part before the first
    // wait.
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(host->steps.empty());
    EXPECT_TRUE(app.Log().Contains("Can not start a routine on inactive Host"));
}

}  // namespace
}  // namespace platform
