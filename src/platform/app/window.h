// What the frame loop (app.cpp) asks of the backend it runs on: a window and its renderer, the
// platform's event queue, a clock, and how frames are scheduled. It holds no policy: what a frame
// does, when it may rest and what a quit means are app.cpp's. Implemented with SDL in
// backends/desktop/window_sdl.cpp; the schedule comes from backends/desktop/native/ (a plain loop)
// or backends/web/ (the page's animation frames).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::backend {

struct WindowRequest {
    std::string title;
    int width = 0;
    int height = 0;
    bool headless = false;  // dummy drivers and the software renderer, no sound card
};

// Opens the window and its renderer. False with the reason (and advice, when there is any).
bool OpenWindow(const WindowRequest& request, std::string& error);
// Frees the renderer and the window and stops the platform layer; nothing when none is open.
void CloseWindow();
// The renderer's size in pixels (0 x 0 with no window).
void DrawableSize(int& width, int& height);
// Resizes the window as a user dragging its border would: a resize event follows.
void ResizeWindow(int width, int height);

// What the platform events of one frame told the loop; each event also went to the input layer's
// listeners.
struct PolledEvents {
    bool any = false;
    bool quit = false;
    bool background = false;  // the app went to the background
    bool foreground = false;  // and came back
    bool resized = false;
    std::vector<std::string> droppedFiles;  // paths of files dropped on the window
};
PolledEvents PollEvents();

// The frame's canvas: cleared to black before drawing, shown after it.
void ClearScreen();
void PresentScreen();

// A monotonic clock in seconds.
double Seconds();
// Sleeps until a platform event arrives or `seconds` pass.
void WaitForEvent(double seconds);
void Sleep(double seconds);

// True when the loop may rest on a quiet screen between frames (false where the scheduler already
// paces frames and a wait would block, as in the browser).
bool FramesMayRest();
// Runs `step` once per frame until it returns false, then `finish`, whose exit code is returned;
// where frames come from the host (the browser), returns at once and the host calls them later.
int RunFrames(std::function<bool()> step, std::function<int()> finish);

}  // namespace platform::backend
