// Redraw requests for idle frames. A real-time windowed run stops drawing while nothing moves and
// waits for input (the frame loop in app/app.cpp decides). What changes the picture without input
// and without changing the frame's draw list (new texels, a render target drawn into), or must keep
// frames coming while nothing on screen shows it (a transfer in flight), asks for a frame here.
#pragma once

#include <optional>

namespace platform {

// What the frame loop knows of a frame once its updates have run.
struct FrameActivity {
    bool input = false;            // platform events arrived, or a finger or button is held
    bool redrawRequested = false;  // TakeRedrawRequest()
    bool tweensRunning = false;
    bool sceneLoading = false;
    std::optional<double> nextRoutine;  // RoutineScheduler::SecondsUntilNextResume()
};

// The longest an idle loop sleeps before it looks again, whatever it waits for.
inline constexpr double kMaxIdleWaitSeconds = 0.25;

// Whether nothing could have changed the frame and nothing will change it before the next one, so
// that a frame repeating the last one drawn need not be drawn.
bool FrameIsQuiet(const FrameActivity& activity);
// How long the loop may then wait for input: until the next timed routine, at most
// kMaxIdleWaitSeconds.
double IdleWaitSeconds(const FrameActivity& activity);

// The next frame is drawn, whatever else is quiet.
void RequestRedraw();
// Whether a frame was asked for since the last call; the frame loop calls it once a frame.
bool TakeRedrawRequest();

}  // namespace platform
