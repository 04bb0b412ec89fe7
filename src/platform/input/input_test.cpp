/*
 * Drives Input with injected events and checks what the following frames report for touches,
 * mouse, wheel, back key and reset. Each test injects first, calls Frame() to let
 * Input::BeginFrame process the events, and only then queries the result. Touch results are
 * compared as one text per frame from DescribeTouches, so finger id, phase, position, delta and
 * list order are checked together. Input and Time are reached through static calls, so their state
 * outlives a test; the fixture therefore resets it around each one.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// "id:Phase@x,y+dx,dy" for each touch of the frame, in order.
std::string DescribeTouches() {
    std::ostringstream o;
    for (const Touch& t : Input::Touches()) {
        // A fresh stream stands at 0, so the space goes between touches and never in front. A
        // frame without touches gives an empty string, which the tables use to expect no touch.
        if (o.tellp() > 0) o << ' ';
        o << t.fingerId << ':' << PhaseName(t.phase) << '@' << t.position.x << ',' << t.position.y << '+' << t.deltaPosition.x
          << ',' << t.deltaPosition.y;
    }
    return o.str();
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Time::Reset();
    }
    void TearDown() override { Input::Reset(); }
    // The clock moves on before the input is processed, so BeginFrame already sees the new frame's
    // time. Events injected after this call belong to the next frame.
    void Frame() {
        Time::AdvanceFrame(1.0f / 60);
        Input::BeginFrame();
    }
};

// One row of the touch table. Its frames run in order on the same state, so each expected text
// also depends on the touches left by the entries before it.
struct TouchCase {
    const char* name;
    // What is injected before each frame, and the touches that frame reports.
    std::vector<std::pair<std::function<void()>, std::string>> frames;
};

TEST_F(InputTest, TouchPhasesFrameByFrame) {
    // These helpers return closures that capture their arguments by value: nothing is injected
    // while the table is built, only when the loop calls the entry.
    auto down = [](int id, float x, float y) { return [=] { Input::InjectTouchDown(id, {x, y}); }; };
    auto move = [](int id, float x, float y) { return [=] { Input::InjectTouchMove(id, {x, y}); }; };
    auto up = [](int id) { return [=] { Input::InjectTouchUp(id); }; };
    // Puts two injections ahead of a single frame, to test how events that arrive together are
    // reported.
    auto both = [](std::function<void()> a, std::function<void()> b) {
        return [=] {
            a();
            b();
        };
    };
    auto none = [] {};

    // Deltas are measured from the last reported frame: 10,20 to 15,18 gives 5,-2, and the moves
    // to 3,0 and 3,4 in one frame give 3,4. In the finger-id row, raw ids 7 and 3 become 0 and 1.
    // Once 7 is lifted, raw id 5 takes the freed 0 yet is listed after finger 1, since the list
    // keeps contact order and not id order.
    const std::vector<TouchCase> cases = {
        {"press, hold, move, release",
         {{down(0, 10, 20), "0:Began@10,20+0,0"},
          {none, "0:Stationary@10,20+0,0"},
          {move(0, 15, 18), "0:Moved@15,18+5,-2"},
          {none, "0:Stationary@15,18+0,0"},
          {up(0), "0:Ended@15,18+0,0"},
          {none, ""}}},
        {"moves within one frame add up",
         {{down(0, 0, 0), "0:Began@0,0+0,0"}, {both(move(0, 3, 0), move(0, 3, 4)), "0:Moved@3,4+3,4"}}},
        {"a release in the frame of the press waits a frame",
         {{both(down(0, 5, 5), up(0)), "0:Began@5,5+0,0"}, {none, "0:Ended@5,5+0,0"}, {none, ""}}},
        {"a tap and a new press in one frame are both seen",
         {{down(0, 1, 1), "0:Began@1,1+0,0"}, {both(up(0), down(0, 9, 9)), "0:Ended@1,1+0,0"}, {none, "0:Began@9,9+0,0"}}},
        {"finger ids follow contact order and are reused",
         {{down(7, 1, 1), "0:Began@1,1+0,0"},
          {down(3, 2, 2), "0:Stationary@1,1+0,0 1:Began@2,2+0,0"},
          {up(7), "0:Ended@1,1+0,0 1:Stationary@2,2+0,0"},
          {down(5, 3, 3), "1:Stationary@2,2+0,0 0:Began@3,3+0,0"},
          {down(9, 4, 4), "1:Stationary@2,2+0,0 0:Stationary@3,3+0,0 2:Began@4,4+0,0"}}},
        {"movement of an unknown finger is ignored", {{move(4, 1, 1), ""}, {up(4), ""}}},
        {"a second press of a held finger moves it", {{down(0, 1, 1), "0:Began@1,1+0,0"}, {down(0, 4, 1), "0:Moved@4,1+3,0"}}},
        {"cancelling ends every held touch",
         {{both(down(0, 1, 1), down(1, 2, 2)), "0:Began@1,1+0,0 1:Began@2,2+0,0"},
          {[] { Input::InjectCancelAll(); }, "0:Canceled@1,1+0,0 1:Canceled@2,2+0,0"},
          {none, ""}}},
        {"a cancel right after a press waits until the press was seen",
         {{[] {
               Input::InjectTouchDown(0, {1, 1});
               Input::InjectCancelAll();
           },
           "0:Began@1,1+0,0"},
          {none, "0:Canceled@1,1+0,0"}}},
    };

    for (const TouchCase& c : cases) {
        // Rows are independent: a touch still held at the end of one must not show up in the next.
        Input::Reset();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            c.frames[i].first();
            Frame();
            EXPECT_EQ(DescribeTouches(), c.frames[i].second) << c.name << ", frame " << i + 1;
        }
    }
}

// A press and release injected together take two frames, Began and then Ended. The second Frame()
// in the loop lets the release through before the next press, so the presses come 2/60 s apart at
// one spot and count 1, 2, 3. The last press lies 300 pixels away and starts again at 1.
TEST_F(InputTest, QuickSuccessiveTapsCountUp) {
    for (int i = 0; i < 3; ++i) {
        Input::InjectTouchDown(0, {100, 100});
        Input::InjectTouchUp(0);
        Frame();
        // ASSERT ends the test here, because the next line reads touch 0 and means nothing without
        // one.
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).tapCount, i + 1) << "tap " << i + 1;
        Frame();
    }
    // Far away: a fresh tap.
    Input::InjectTouchDown(0, {400, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

// Both sources use raw id 0 on purpose. They get separate finger ids, and ending the device touch
// leaves the injected one held.
TEST_F(InputTest, DeviceAndInjectedTouchesDoNotShareAFinger) {
    Input::QueueDeviceTouch(0, TouchPhase::Began, {1, 1});
    Input::InjectTouchDown(0, {2, 2});
    Frame();
    EXPECT_EQ(DescribeTouches(), "0:Began@1,1+0,0 1:Began@2,2+0,0");
    Input::QueueDeviceTouch(0, TouchPhase::Ended, {1, 1});
    Frame();
    EXPECT_EQ(DescribeTouches(), "0:Ended@1,1+0,0 1:Stationary@2,2+0,0");
}

TEST_F(InputTest, MouseButtonsReportPressAndReleaseOnce) {
    EXPECT_FALSE(Input::MousePresent());
    Input::InjectMouseMove({30, 40});
    Input::InjectMouseButton(MouseButton::Left, true);
    Frame();
    EXPECT_TRUE(Input::MousePresent());
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Right));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
    Input::InjectMouseButton(MouseButton::Left, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
}

// Nothing is injected between the two frames, so the release seen in the second is the one queued
// together with the press.
TEST_F(InputTest, AClickInOneFrameIsSpreadOverTwo) {
    Input::InjectMouseButton(MouseButton::Right, true);
    Input::InjectMouseButton(MouseButton::Right, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Right));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Right));
}

TEST_F(InputTest, WheelStepsAddUpWithinAFrameOnly) {
    Input::InjectScroll(1);
    Input::InjectScroll(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta(), 1.5f);
    // No new step came in, so the delta falls back to 0 instead of keeping 1.5.
    Frame();
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta(), 0);
}

TEST_F(InputTest, BackKeyFiresOncePerPress) {
    int heard = 0;
    int id = Input::BackKey().AddListener([&] { ++heard; });
    Input::InjectBack();
    Input::InjectBack();
    Frame();
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_EQ(heard, 1);
    Frame();
    EXPECT_TRUE(Input::BackPressed()) << "the second press of the same frame is reported next";
    EXPECT_EQ(heard, 2);
    Frame();
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(heard, 2);
    // The listener refers to the local counter, so it has to go before the test returns. The
    // checks above are EXPECTs, so a failed one still reaches this line.
    Input::BackKey().RemoveListener(id);
}

TEST_F(InputTest, TouchOutOfRangeIsAnErrorNotACrash) {
    // Must exist before the call it is to record. An index past the end still yields a Touch that
    // can be read, with finger id 0, and logs the call with its index.
    LogCapture log;
    const Touch& t = Input::GetTouch(3);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(log.Contains("Input::GetTouch(3)"));
}

TEST_F(InputTest, ResetForgetsHeldInputAndQueuedEvents) {
    Input::InjectTouchDown(0, {1, 1});
    Input::InjectMouseButton(MouseButton::Left, true);
    Frame();
    // This press is only queued when Reset comes, while the first touch and the button have
    // already been reported as held. Reset has to drop both kinds.
    Input::InjectTouchDown(1, {2, 2});
    Input::Reset();
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(Input::MousePresent());
}

}  // namespace
}  // namespace platform
