#include "platform/core/app.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "platform/services/ads.h"
#include "platform/core/framehooks.h"
#include "platform/core/redraw.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/resources.h"
#include "platform/render/scenerenderer.h"
#include "platform/input/script.h"
#include "platform/render/screen.h"
#include "platform/services/share.h"
#include "platform/render/screenshot.h"
#include "platform/backends/desktop/video.h"
#include "platform/data/storage.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

App* g_app = nullptr;

// The longest frame the clock will report: after a stall (a debugger, a slow disk) timed routines
// and tweens should not jump ahead by seconds.
constexpr float kMaxFrameTime = 0.25f;

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(std::string(text), &used));
            return used == text.size();
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}

}  // namespace

std::string CommandLineHelp() {
    return "Usage: huebloom [options]\n"
           "  --headless             no window or sound card (SDL dummy drivers, software renderer)\n"
           "  --size WxH             window or screen size in pixels (default 1280x720)\n"
           "  --safe-area X,Y,W,H    the screen's safe area in pixels\n"
           "  --fixed-dt SECONDS     simulated clock: every frame lasts this long\n"
           "  --frames N             quit after N frames\n"
           "  --scene NAME           start on this scene instead of 1.Start\n"
           "  --data-dir DIR         keep saves and settings in DIR (or set HUEBLOOM_DATA_DIR)\n"
           "  --resources DIR        read packed resources from DIR\n"
           "  --script FILE          run scripted input (see docs/scripts.md)\n"
           "  --screenshot FILE      write the last frame as PNG when the app quits; alone (no\n"
           "                         --frames, no --script) the first frame, then quit\n"
           "  --ads none|house       advertising backend (house: a placeholder banner)\n"
           "  --log-level LEVEL      info, warning, error or off\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    AppOptions& o = cl.options;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                cl.error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--headless") {
            o.mode = WindowMode::Headless;
        } else if (a == "--size") {
            if (!value(v)) break;
            size_t x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0 || o.width > 16384 ||
                o.height > 16384) {
                cl.error = "--size needs WIDTHxHEIGHT, e.g. 1280x720";
                break;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) break;
            std::vector<int> parts;
            std::string s(v);
            std::stringstream ss(s);
            std::string item;
            while (std::getline(ss, item, ',')) {
                int n = 0;
                if (!ParseNumber(std::string_view(item), n)) break;
                parts.push_back(n);
            }
            if (parts.size() != 4) {
                cl.error = "--safe-area needs X,Y,WIDTH,HEIGHT";
                break;
            }
            o.safeArea = parts;
        } else if (a == "--fixed-dt") {
            if (!value(v)) break;
            float dt = 0;
            if (!ParseNumber(v, dt) || dt <= 0 || dt > 1) {
                cl.error = "--fixed-dt needs a frame time in seconds (0 < dt <= 1)";
                break;
            }
            o.fixedDt = dt;
        } else if (a == "--frames") {
            if (!value(v)) break;
            int64_t n = 0;
            if (!ParseNumber(v, n) || n < 0) {
                cl.error = "--frames needs a count";
                break;
            }
            o.frames = n;
        } else if (a == "--scene") {
            if (!value(v)) break;
            o.scene = std::string(v);
        } else if (a == "--data-dir") {
            if (!value(v)) break;
            o.dataDir = std::filesystem::path(std::string(v));
        } else if (a == "--resources") {
            if (!value(v)) break;
            o.resourcesDir = std::filesystem::path(std::string(v));
        } else if (a == "--script") {
            if (!value(v)) break;
            o.script = std::filesystem::path(std::string(v));
        } else if (a == "--screenshot") {
            if (!value(v)) break;
            o.screenshot = std::filesystem::path(std::string(v));
        } else if (a == "--ads") {
            if (!value(v)) break;
            if (v != "none" && v != "house") {
                cl.error = "--ads takes none or house";
                break;
            }
            o.ads = std::string(v);
        } else if (a == "--log-level") {
            if (!value(v)) break;
            if (!ParseLogLevel(v, o.logLevel)) {
                cl.error = "--log-level takes info, warning, error or off";
                break;
            }
        } else {
            cl.error = "unknown option " + std::string(a);
            break;
        }
    }
    return cl;
}

App::App(AppOptions options) : options_(std::move(options)) {
    if (g_app) LogError("A second app was created; the first one stays current");
    else g_app = this;
}

App::~App() {
    Shutdown();
    if (g_app == this) g_app = nullptr;
}

App* App::Current() { return g_app; }

bool App::Init() {
    SetLogLevel(options_.logLevel);
#if defined(__GLIBC__)
    // SDL's software renderer allocates a temporary surface the size of every scaled copy (up to a
    // whole screen) and frees it at once. Served by mmap, each costs fresh zeroed pages, page faults
    // and an munmap per copy per frame; kept in the heap (below 32 MiB) and not trimmed, the same
    // memory serves the next frame.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    const bool headless = options_.mode == WindowMode::Headless;
    if (headless) {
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
        LogError(std::string("The video system could not start: ") + SDL_GetError());
        if (!headless)
            LogError("No display? Run with --headless for a window-less run (see --help).");
        return false;
    }
    video_ = std::make_unique<sdl::Video>();
    video_->headless = headless;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    video_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options_.width, options_.height, flags);
    if (!video_->window) {
        LogError(std::string("The window could not be opened: ") + SDL_GetError());
        return false;
    }
    Uint32 rflags = headless ? SDL_RENDERER_SOFTWARE : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    video_->renderer = SDL_CreateRenderer(video_->window, -1, rflags);
    if (!video_->renderer && !headless) video_->renderer = SDL_CreateRenderer(video_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!video_->renderer) {
        LogError(std::string("No renderer could be created: ") + SDL_GetError());
        return false;
    }
    SDL_GetRendererOutputSize(video_->renderer, &video_->width, &video_->height);
    Screen::SetSize(video_->width, video_->height);
    if (options_.safeArea) {
        const auto& a = *options_.safeArea;
        Screen::SetSafeArea({static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]),
                             static_cast<float>(a[3])});
    } else {
        Screen::ClearSafeArea();
    }
    sdl::SetCurrentVideo(video_.get());
    InstallUi();
    if (options_.script) InstallScript(*options_.script);  // before input: its touches apply the same frame
    InstallInput();
    InstallRenderer();

    Storage::SetDataFolder(Storage::DefaultDataFolder(options_.dataDir));
    StoredSettings::Reload();
    if (options_.resourcesDir) Resources::SetRoot(*options_.resourcesDir);

    if (auto backend = ParseAdsBackend(options_.ads)) Ads::SetBackend(*backend);
    ClearQuitRequest();

    Time::Reset();
    runtime_ = std::make_unique<SceneRuntime>();
    LoadDeclaredTags();
    runtime_->RequestLoad(options_.scene);
    lastCounter_ = SDL_GetPerformanceCounter();
    initialised_ = true;
    return true;
}

void App::RequestQuit(int exitCode) {
    if (!quit_) exitCode_ = exitCode;
    quit_ = true;
}

void App::SetPaused(bool paused) {
    if (paused_ == paused || !runtime_) return;
    paused_ = paused;
    runtime_->BroadcastPause(paused ? PauseState::Paused : PauseState::Resumed);
}

void App::ResizeWindow(int width, int height) {
    if (!video_ || !video_->window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(video_->window, width, height);
}

bool App::Step() {
    if (!initialised_ || quit_) return false;
    // Only a real-time window rests when nothing moves: tests, scripts, screenshots and headless
    // runs draw every frame exactly as they always did.
#ifdef __EMSCRIPTEN__
    // The page's animation-frame callback already paces the loop, and a wait here would block the
    // browser's main thread.
    const bool mayIdle = false;
#else
    const bool mayIdle = !video_->headless && !options_.fixedDt && !options_.script && !options_.screenshot;
#endif

    float dt;
    uint64_t now = SDL_GetPerformanceCounter();
    if (options_.fixedDt) {
        dt = *options_.fixedDt;
    } else {
        const double elapsed = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
        // Time slept on an idle screen passed for timed routines too: only the frame's own time is
        // capped (a stall should not make them jump ahead).
        const double slept = std::min(idleWaited_, elapsed);
        dt = std::clamp(static_cast<float>(elapsed - slept), 0.0f, kMaxFrameTime) + static_cast<float>(slept);
        idleWaited_ = 0;
    }
    lastCounter_ = now;
    Time::AdvanceFrame(dt);

    bool platformEvents = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        platformEvents = true;
        switch (e.type) {
            case SDL_QUIT: RequestQuit(0); break;
            case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GetRendererOutputSize(video_->renderer, &video_->width, &video_->height);
                    Screen::SetSize(video_->width, video_->height);
                }
                break;
            default: break;
        }
        sdl::DispatchEvent(e);
    }
    RunFramePhase(FramePhase::Input);
    // A quit asked for through the share/quit seam (the exit confirmation) ends the loop here.
    if (platform::QuitRequested()) {
        platform::ClearQuitRequest();
        RequestQuit(0);
    }
    RunFramePhase(FramePhase::PointerEvents);
    RunFramePhase(FramePhase::Gestures);

    runtime_->ProcessPendingLoad();
    runtime_->RunStart();
    runtime_->RunUpdate();
    runtime_->RunRoutines();
    runtime_->RunTweens();
    runtime_->RunLateUpdate();

    RunFramePhase(FramePhase::Network);
    RunFramePhase(FramePhase::Layout);
    FrameActivity activity;
    activity.input = platformEvents || Input::TouchCount() > 0 || Input::GetMouseButton(MouseButton::Left) ||
                     Input::GetMouseButton(MouseButton::Right) || Input::GetMouseButton(MouseButton::Middle);
    activity.redrawRequested = TakeRedrawRequest();
    activity.tweensRunning = runtime_->Tweens().Count() > 0;
    activity.sceneLoading = runtime_->HasPendingLoad() || framesRun_ == 0;
    activity.nextRoutine = runtime_->Routines().SecondsUntilNextResume();
    if (mayIdle) SceneRenderer::PlanFrame(FrameIsQuiet(activity) ? SceneRenderer::RepeatedFrame::Skip : SceneRenderer::RepeatedFrame::Draw);
    SDL_SetRenderDrawColor(video_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(video_->renderer);
    // --screenshot takes the last frame: the one that reaches --frames, or the one a quit came in.
    // Given alone it takes the first drawn frame and ends the run, so the command comes back.
    const bool shotAlone = options_.screenshot && !options_.frames && !options_.script;
    if (shotAlone) RequestQuit(exitCode_);
    if (options_.screenshot && (quit_ || (options_.frames && framesRun_ + 1 >= *options_.frames)))
        RequestScreenshot(*options_.screenshot);
    RunFramePhase(FramePhase::Draw);
    const bool resting = mayIdle && SceneRenderer::LastFrameSkipped();
    if (!resting) SDL_RenderPresent(video_->renderer);

    runtime_->ProcessDestruction();
    RunFramePhase(FramePhase::EndOfFrame);

    ++framesRun_;
    if (options_.frames && framesRun_ >= *options_.frames) RequestQuit(exitCode_);
    // The screen already shows this frame: sleep until input comes (or the next timed routine).
    if (resting && !quit_) {
        const uint64_t before = SDL_GetPerformanceCounter();
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(IdleWaitSeconds(activity) * 1000)));
        idleWaited_ = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    // Headless runs on the real clock would otherwise spin a core; keep them near 60 frames a second.
    if (video_->headless && !options_.fixedDt) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    return !quit_;
}

// The browser build runs frames from the page's animation-frame callback instead (web/mainloop.cpp).
#ifndef __EMSCRIPTEN__
int App::Run() {
    if (!initialised_) return 1;
    while (Step()) {
    }
    Shutdown();
    return exitCode_;
}
#endif

void App::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (runtime_) {
        // The app is going away: components hear OnPause(true), then OnDisable and OnDestroy.
        runtime_->BroadcastPause(PauseState::Paused);
        runtime_->Shutdown();
    }
    RunFramePhase(FramePhase::Shutdown);
    runtime_.reset();
    if (video_) {
        sdl::SetCurrentVideo(nullptr);
        if (video_->renderer) SDL_DestroyRenderer(video_->renderer);
        if (video_->window) SDL_DestroyWindow(video_->window);
        video_.reset();
        SDL_Quit();
    }
}

}  // namespace platform
