/*
 * Checks how SDL events become touches, mouse input, scrolling and back presses. Each test builds
 * events by hand and dispatches them, which only queues input, then calls Input::BeginFrame() to
 * apply the queue before it reads the state. The fixture fixes the screen at 800 by 600, and the
 * expected pixel positions rest on that size. Input and Screen are shared by the whole process, so
 * both are put back after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/backends/desktop/video.h"

namespace platform {
namespace {

// Events go straight to the listener that InstallInput() registers, as the frame loop's polling
// would hand them over; no window is needed (without one, window points are taken as pixels).
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        // Safe to repeat for every test: the listener is registered only once, so an event is not
        // handled twice, while Input is reset each time.
        InstallInput();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
    }

    static SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
};

TEST_F(SdlInputTest, FingersAreScaledToPixelsFromTheBottomLeft) {
    sdl::DispatchEvent(Finger(SDL_FINGERDOWN, 1, 42, 0.25f, 0.25f));
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // x is 0.25 * 800 = 200; y is flipped, (1 - 0.25) * 600 = 450.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
    sdl::DispatchEvent(Finger(SDL_FINGERMOTION, 1, 42, 0.5f, 0.0f));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The finger is now at (400, 600), the top edge, so it moved by (200, 150) since the last
    // frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(200, 150));
    sdl::DispatchEvent(Finger(SDL_FINGERUP, 1, 42, 0.5f, 0.0f));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, SynthesisedEventsAreNotCountedTwice) {
    // SDL's mouse-from-touch and touch-from-mouse copies of one press.
    sdl::DispatchEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    sdl::DispatchEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 10, 10));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.which = SDL_TOUCH_MOUSEID;
    wheel.wheel.preciseY = 1;
    sdl::DispatchEvent(wheel);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    // The copied button press is dropped before its position is injected, so not even a mouse move
    // gets through.
    EXPECT_FALSE(Input::MousePresent());
    EXPECT_EQ(Input::MouseScrollDelta(), 0);
}

TEST_F(SdlInputTest, MouseButtonsCarryTheirPosition) {
    sdl::DispatchEvent(Button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 100, 20));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));
    // A button event injects its own position before the press, so no motion event is needed; y is
    // 600 - 20 = 580.
    EXPECT_EQ(Input::MousePosition(), Vector2(100, 580));
}

TEST_F(SdlInputTest, WheelFollowsTheUsersDirectionSetting) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    sdl::DispatchEvent(e);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::MouseScrollDelta(), -2);
}

TEST_F(SdlInputTest, EscapeAndTheSystemBackKeyAreTheBackKey) {
    const SDL_Scancode keys[] = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK};
    for (SDL_Scancode key : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        sdl::DispatchEvent(e);
        e.key.repeat = 1;  // held keys repeat: not a new press
        sdl::DispatchEvent(e);
        Input::BeginFrame();
        EXPECT_TRUE(Input::BackPressed()) << SDL_GetScancodeName(key);
        // A press lasts one frame: the next BeginFrame() with nothing queued clears it.
        Input::BeginFrame();
        EXPECT_FALSE(Input::BackPressed()) << SDL_GetScancodeName(key);
    }
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.scancode = SDL_SCANCODE_A;
    sdl::DispatchEvent(other);
    Input::BeginFrame();
    EXPECT_FALSE(Input::BackPressed());
}

TEST_F(SdlInputTest, GoingToTheBackgroundCancelsTouches) {
    sdl::DispatchEvent(Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f));
    Input::BeginFrame();
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    sdl::DispatchEvent(e);
    Input::BeginFrame();
    // The cancelled touch is still listed for this frame, so that its Canceled phase can be seen.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace platform
