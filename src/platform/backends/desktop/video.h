// The SDL window and renderer behind App, and the event listeners that the input layer and the app
// register to see every SDL event. Internal to src/platform: only files under src/platform may
// include it, because it brings in SDL's headers.
#pragma once

#include <SDL.h>

#include <functional>

namespace platform::sdl {

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 0;
    int height = 0;
    bool headless = false;
    // The frame starts black: asked for before the frame's drawing, done by it (only where it
    // draws, when the window keeps the rest of the last frame), or at the present if nothing drew.
    bool clearPending = false;
};

// Clears the whole window to black now, if the frame asked for it and has not done it, and draws
// the next frame whole (render_sdl.cpp).
void ClearPendingScreen(Video& video);

// Every SDL event polled by the frame loop is handed to each listener, in the order they were added.
int AddEventListener(std::function<void(const SDL_Event&)> listener);
void RemoveEventListener(int id);
void DispatchEvent(const SDL_Event& event);

// The video of the running app, or null before Init / after shutdown.
Video* CurrentVideo();
void SetCurrentVideo(Video* video);

}  // namespace platform::sdl
