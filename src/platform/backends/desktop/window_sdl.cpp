// The frame loop's window, events and clock on SDL (both builds: the browser runs SDL's own port).
// The window and renderer live in the Video record that the other SDL files read.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/backends/desktop/video.h"

namespace platform::backend {
namespace {

std::unique_ptr<sdl::Video> g_video;

// A headless run's GPU renderer, for measuring that path without a screen (under Xvfb, Mesa's
// software GL): HUEBLOOM_HEADLESS_RENDERER=opengl or opengles2. Empty (the default): the software
// renderer on SDL's dummy drivers.
std::string HeadlessGpuDriver() {
    const char* asked = std::getenv("HUEBLOOM_HEADLESS_RENDERER");
    if (!asked || !*asked) return {};
    const std::string name = asked;
    if (name == "opengl" || name == "opengles2") return name;
    LogError("HUEBLOOM_HEADLESS_RENDERER names no GPU renderer this build knows (opengl, opengles2): " + name +
             "; the software renderer draws");
    return {};
}

}  // namespace

bool OpenWindow(const WindowRequest& request, std::string& error) {
    const bool headless = request.headless;
    const std::string gpuDriver = headless ? HeadlessGpuDriver() : std::string();
    if (headless && !gpuDriver.empty()) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, gpuDriver.c_str());
    } else if (headless) {
        // Dummy drivers work with the software renderer only; without the hint SDL first opens a
        // throwaway GL context (about 80 ms instead of 3 ms).
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    // Touches and mouse are read separately; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("The video system could not start: ") + SDL_GetError();
        if (!headless) error += "\nNo display? Run with --headless for a window-less run (see --help).";
        return false;
    }
    g_video = std::make_unique<sdl::Video>();
    sdl::Video& video = *g_video;
    video.headless = headless;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    video.window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                                    request.height, flags);
    if (!video.window) {
        error = std::string("The window could not be opened: ") + SDL_GetError();
        return false;
    }
    Uint32 rflags =
        headless && gpuDriver.empty() ? SDL_RENDERER_SOFTWARE : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    video.renderer = SDL_CreateRenderer(video.window, -1, rflags);
    if (!video.renderer && !headless) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    if (!video.renderer) {
        error = std::string("No renderer could be created: ") + SDL_GetError();
        return false;
    }
    SDL_GetRendererOutputSize(video.renderer, &video.width, &video.height);
    sdl::SetCurrentVideo(&video);
    return true;
}

void CloseWindow() {
    if (!g_video) return;
    sdl::SetCurrentVideo(nullptr);
    if (g_video->renderer) SDL_DestroyRenderer(g_video->renderer);
    if (g_video->window) SDL_DestroyWindow(g_video->window);
    g_video.reset();
    SDL_Quit();
}

void DrawableSize(int& width, int& height) {
    width = g_video ? g_video->width : 0;
    height = g_video ? g_video->height : 0;
}

void ResizeWindow(int width, int height) {
    if (!g_video || !g_video->window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(g_video->window, width, height);
}

PolledEvents PollEvents() {
    PolledEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out.any = true;
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: out.background = true; break;
            case SDL_APP_DIDENTERFOREGROUND: out.foreground = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && g_video) {
                    SDL_GetRendererOutputSize(g_video->renderer, &g_video->width, &g_video->height);
                    out.resized = true;
                }
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    out.droppedFiles.emplace_back(e.drop.file);
                    SDL_free(e.drop.file);
                    e.drop.file = nullptr;
                }
                break;
            default: break;
        }
        sdl::DispatchEvent(e);
    }
    return out;
}

void ClearScreen() {
    if (!g_video || !g_video->renderer) return;
    // The software renderer's frame clears only what it draws again (render_sdl.cpp); GPU renderers
    // clear the whole frame first.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(g_video->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        g_video->clearPending = true;
        return;
    }
    SDL_SetRenderDrawColor(g_video->renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_video->renderer);
}

void PresentScreen() {
    if (!g_video || !g_video->renderer) return;
    sdl::ClearPendingScreen(*g_video);
    SDL_RenderPresent(g_video->renderer);
}

double Seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

void WaitForEvent(double seconds) { SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000))); }

void Sleep(double seconds) {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

}  // namespace platform::backend
