// How the browser schedules frames: App::Run hands its step to the page's animation-frame callback
// (emscripten_set_main_loop with no fixed rate), so the browser paces frames to the display and
// pauses them in a hidden tab. main() does not return while the page lives: the stack it ran on is
// kept, so the App object in main stays valid. Also here: the share backend of the page, the
// browser's back gesture as the app's back key, and telling the page when the app has quit.
#include <SDL.h>
#include <emscripten.h>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/services/share.h"
#include "platform/backends/web/websharebackend.h"

// clang-format off
EM_JS(void, hb_app_stopped, (int exitCode), {
    if (Module.huebloomPersist) Module.huebloomPersist();
    if (Module.onHuebloomQuit) Module.onHuebloomQuit(exitCode);
});
// clang-format on

namespace {

// What the frames cost inside the module, for the browser test's figures: the page's own frame
// interval also counts compositing and waiting for the display.
double g_stepMs = 0;
double g_stepMaxMs = 0;
int g_steps = 0;

}  // namespace

extern "C" {

// Mean milliseconds of App::Step since the last call, then starts counting again; -1 with no frame.
// HuebloomStepMaxMs is the longest step in the same span (read it first).
EMSCRIPTEN_KEEPALIVE double HuebloomTakeStepMs() {
    double mean = g_steps ? g_stepMs / g_steps : -1;
    g_stepMs = 0;
    g_stepMaxMs = 0;
    g_steps = 0;
    return mean;
}

EMSCRIPTEN_KEEPALIVE double HuebloomStepMaxMs() { return g_stepMaxMs; }

// Called by the page when the browser's back gesture or button fired: the app hears its back key.
EMSCRIPTEN_KEEPALIVE void HuebloomBack() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        e.key.keysym.sym = SDLK_AC_BACK;
        SDL_PushEvent(&e);
    }
}

}  // extern "C"

namespace platform::backend {
namespace {

struct Frames {
    std::function<bool()> step;
    std::function<int()> finish;
};

}  // namespace

// The animation frame already paces the loop, and a wait would block the page's main thread.
bool FramesMayRest() { return false; }

int RunFrames(std::function<bool()> step, std::function<int()> finish) {
    SetShareBackend(std::make_unique<web::WebShareBackend>());
    LogInfo("Running in the browser: frames follow the page's animation frames");
    // Lives as long as the page: the loop may call it until the app quits.
    auto* frames = new Frames{std::move(step), std::move(finish)};
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* f = static_cast<Frames*>(arg);
            double start = emscripten_get_now();
            bool running = f->step();
            double spent = emscripten_get_now() - start;
            g_stepMs += spent;
            g_stepMaxMs = spent > g_stepMaxMs ? spent : g_stepMaxMs;
            ++g_steps;
            if (running) return;
            emscripten_cancel_main_loop();
            hb_app_stopped(f->finish());
        },
        frames, 0, 1);
    return 0;  // not reached: the page keeps running frames
}

}  // namespace platform::backend
