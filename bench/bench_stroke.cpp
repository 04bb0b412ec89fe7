// The Splash screen under a long drawing session, on the software renderer at 1280 x 720 under SDL's
// dummy video driver: the real "7.Splash" layout, a finger moving along a looping path at 60 Hz
// input for two five-minute strokes (about 18,000 drips each). Reported at 1, 5 and 10 minutes of
// drawing, each over the minute before it: frames per second of whole frames (input, updates,
// drawing and presenting), the CPU time per frame of the updates (the drips' animation) plus the
// draw list's construction, the drips made, the drips still animating, and the resident memory.
// The same drawing without the cached picture (every drip animating and drawn every frame) runs
// for one minute, for comparison.
// Run: SDL_VIDEODRIVER=dummy build/bench_stroke
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "bucket/RegisterPalettes.h"
#include "platform/core/framehooks.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/scenerenderer.h"
#include "platform/testing/headless_app.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/ui/register.h"
#include "services/RegisterServices.h"
#include "shell/GlobalVariables.h"
#include "shell/RegisterShell.h"
#include "stroke/RegisterStroke.h"
#include "stroke/StrokeLayer.h"
#include "stroke/StrokePaintManager.h"

namespace huebloom {
namespace {

using Clock = std::chrono::steady_clock;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The finger's path in screen pixels (origin bottom-left): a Lissajous loop over the drawing area,
// clear of the palette at the bottom and the buttons at the top, about 350 pixels a second.
platform::Vector2 Finger(double t) {
    const double tau = 6.283185307179586;
    return {static_cast<float>(640 + 540 * std::sin(tau * t / 7.3)), static_cast<float>(380 + 160 * std::sin(tau * t / 3.1))};
}

struct Window {
    int frames = 0;
    double frameSeconds = 0;   // whole frames
    double updateSeconds = 0;  // from the gesture phase to the network phase: the scene's updates
    double buildSeconds = 0;   // the draw list, built again after the frame
    int builds = 0;
};

// Arguments: the cached picture on (1) or off (0), and the minutes drawn (strokes of at most five).
void BM_SplashStrokes(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    const int minutes = static_cast<int>(state.range(1));
    platform::RegisterPlatformComponents();
    platform::RegisterBrushCanvasComponents();
    RegisterServicesComponents();
    RegisterShellComponents();
    RegisterPaletteComponents();
    RegisterStroke();
    GlobalVariables::currentPaintCategory = "Splash";
    GlobalVariables::currentScene = {"2.MainMenu", "7.Splash"};
    platform::testing::HeadlessOptions o;
    o.scene = "7.Splash";
    platform::testing::HeadlessApp app(o);
    StrokePaintManager::Instance->Layer()->caching = cached ? LayerCaching::On : LayerCaching::Off;
    app.Step(3);
    platform::Random::Seed(1);

    Clock::time_point updateStart;
    Window window;
    const int startHook = platform::AddFrameHook(platform::FramePhase::Gestures, "bench", [&] { updateStart = Clock::now(); });
    const int endHook = platform::AddFrameHook(platform::FramePhase::Network, "bench", [&] {
        window.updateSeconds += std::chrono::duration<double>(Clock::now() - updateStart).count();
    });

    const int framesPerMinute = 60 * 60;
    platform::DrawList list;
    std::vector<platform::ClearCommand> clears;
    for (auto _ : state) {
        int frame = 0;
        for (int stroke = 0; stroke * 5 < minutes; ++stroke) {
            const int frames = std::min(5, minutes - 5 * stroke) * framesPerMinute;
            platform::Input::InjectTouchDown(0, Finger(0));
            for (int f = 0; f < frames; ++f, ++frame) {
                if (f > 0) platform::Input::InjectTouchMove(0, Finger(f / 60.0));
                if (f == frames - 1) platform::Input::InjectTouchUp(0);
                const Clock::time_point t0 = Clock::now();
                app.Step();
                window.frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
                ++window.frames;
                if (frame % 10 == 0) {
                    const Clock::time_point b0 = Clock::now();
                    platform::SceneRenderer::BuildFrame(list, clears);
                    window.buildSeconds += std::chrono::duration<double>(Clock::now() - b0).count();
                    ++window.builds;
                }
                const int minute = (frame + 1) / framesPerMinute;
                if ((frame + 1) % framesPerMinute == 0 && (minute == 1 || minute == 5 || minute == 10)) {
                    const std::string m = std::to_string(minute) + "min";
                    StrokeLayer* layer = StrokePaintManager::Instance->Layer();
                    size_t live = 0;
                    for (platform::SceneObject* s : StrokePaintManager::Instance->drawingArea->Children())
                        live += static_cast<size_t>(s->ChildCount());
                    const double cpu = window.updateSeconds / window.frames + window.buildSeconds / window.builds;
                    state.counters["fps_" + m] = window.frames / window.frameSeconds;
                    state.counters["cpu_ms_" + m] = 1000 * cpu;
                    state.counters["update_ms_" + m] = 1000 * window.updateSeconds / window.frames;
                    state.counters["build_ms_" + m] = 1000 * window.buildSeconds / window.builds;
                    state.counters["drips_" + m] = static_cast<double>(layer->SettledDripCount() + live);
                    state.counters["animating_" + m] = static_cast<double>(live);
                    state.counters["rss_mb_" + m] = ResidentMegabytes();
                    window = {};
                }
            }
            app.Step();
        }
    }
    platform::RemoveFrameHook(startHook);
    platform::RemoveFrameHook(endHook);
}
BENCHMARK(BM_SplashStrokes)
    ->ArgNames({"cached", "minutes"})
    ->Args({1, 10})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace huebloom

BENCHMARK_MAIN();
