#include "platform/app/app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/services/ads.h"
#include "platform/core/framehooks.h"
#include "platform/core/handedfiles.h"
#include "platform/core/redraw.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/resources.h"
#include "platform/render/scenerenderer.h"
#include "platform/app/script.h"
#include "platform/app/window.h"
#include "platform/render/screen.h"
#include "platform/services/share.h"
#include "platform/render/screenshot.h"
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
           "  --import FILE          bring a JPEG or PNG picture in to make a page of it\n"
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
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) || !ParseNumber(v.substr(x + 1), o.height) ||
                o.width <= 0 || o.height <= 0 || o.width > 16384 || o.height > 16384) {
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
        } else if (a == "--import") {
            if (!value(v)) break;
            o.importPicture = std::filesystem::path(std::string(v));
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
    headless_ = options_.mode == WindowMode::Headless;
    std::string error;
    windowOpen_ = true;
    if (!backend::OpenWindow({options_.title, options_.width, options_.height, headless_}, error)) {
        std::string::size_type at = 0, next;
        while ((next = error.find('\n', at)) != std::string::npos) {
            LogError(error.substr(at, next - at));
            at = next + 1;
        }
        LogError(error.substr(at));
        return false;
    }
    int width = 0, height = 0;
    backend::DrawableSize(width, height);
    Screen::SetSize(width, height);
    if (options_.safeArea) {
        const auto& a = *options_.safeArea;
        Screen::SetSafeArea(
            {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), static_cast<float>(a[3])});
    } else {
        Screen::ClearSafeArea();
    }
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
    if (options_.importPicture) HandedFiles::PushPath(options_.importPicture->string());
    lastSeconds_ = backend::Seconds();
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
    if (windowOpen_) backend::ResizeWindow(width, height);
}

bool App::Step() {
    if (!initialised_ || quit_) return false;
    // Only a real-time window rests when nothing moves: tests, scripts, screenshots and headless
    // runs draw every frame exactly as they always did.
    const bool mayIdle = backend::FramesMayRest() && !headless_ && !options_.fixedDt && !options_.script && !options_.screenshot;

    float dt;
    const double now = backend::Seconds();
    if (options_.fixedDt) {
        dt = *options_.fixedDt;
    } else {
        const double elapsed = now - lastSeconds_;
        // Time slept on an idle screen passed for timed routines too: only the frame's own time is
        // capped (a stall should not make them jump ahead).
        const double slept = std::min(idleWaited_, elapsed);
        dt = std::clamp(static_cast<float>(elapsed - slept), 0.0f, kMaxFrameTime) + static_cast<float>(slept);
        idleWaited_ = 0;
    }
    lastSeconds_ = now;
    Time::AdvanceFrame(dt);

    const backend::PolledEvents events = backend::PollEvents();
    if (events.quit) RequestQuit(0);
    if (events.background) SetPaused(true);
    if (events.foreground) SetPaused(false);
    for (const std::string& dropped : events.droppedFiles) HandedFiles::PushPath(dropped);
    if (events.resized) {
        int width = 0, height = 0;
        backend::DrawableSize(width, height);
        Screen::SetSize(width, height);
    }
    const bool platformEvents = events.any;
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
    if (mayIdle)
        SceneRenderer::PlanFrame(FrameIsQuiet(activity) ? SceneRenderer::RepeatedFrame::Skip
                                                        : SceneRenderer::RepeatedFrame::Draw);
    backend::ClearScreen();
    // --screenshot takes the last frame: the one that reaches --frames, or the one a quit came in.
    // Given alone it takes the first drawn frame and ends the run, so the command comes back.
    const bool shotAlone = options_.screenshot && !options_.frames && !options_.script;
    if (shotAlone) RequestQuit(exitCode_);
    if (options_.screenshot && (quit_ || (options_.frames && framesRun_ + 1 >= *options_.frames)))
        RequestScreenshot(*options_.screenshot);
    RunFramePhase(FramePhase::Draw);
    const bool resting = mayIdle && SceneRenderer::LastFrameSkipped();
    if (!resting) backend::PresentScreen();

    runtime_->ProcessDestruction();
    RunFramePhase(FramePhase::EndOfFrame);

    ++framesRun_;
    if (options_.frames && framesRun_ >= *options_.frames) RequestQuit(exitCode_);
    // The screen already shows this frame: sleep until input comes (or the next timed routine).
    if (resting && !quit_) {
        const double before = backend::Seconds();
        backend::WaitForEvent(IdleWaitSeconds(activity));
        idleWaited_ = backend::Seconds() - before;
    }
    // Headless runs on the real clock would otherwise spin a core; keep them near 60 frames a second.
    if (headless_ && !options_.fixedDt) {
        const double spent = backend::Seconds() - now;
        if (spent < 1.0 / 60) backend::Sleep(1.0 / 60 - spent);
    }
    return !quit_;
}

// The backend decides where frames come from: a loop here on the desktop, the page's animation
// frames in the browser (where this returns at once).
int App::Run() {
    if (!initialised_) return 1;
    return backend::RunFrames([this] { return Step(); },
                              [this] {
                                  Shutdown();
                                  return exitCode_;
                              });
}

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
    if (windowOpen_) {
        windowOpen_ = false;
        backend::CloseWindow();
    }
}

}  // namespace platform
