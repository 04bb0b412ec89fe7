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
};

// Every SDL event polled by the frame loop is handed to each listener, in the order they were added.
int AddEventListener(std::function<void(const SDL_Event&)> listener);
void RemoveEventListener(int id);
void DispatchEvent(const SDL_Event& event);

// The video of the running app, or null before Init / after shutdown.
Video* CurrentVideo();
void SetCurrentVideo(Video* video);

}  // namespace platform::sdl
