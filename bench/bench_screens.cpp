// Main-thread CPU time per frame of seven of the app's screens in SDL's software renderer (headless,
// dummy video driver), each beside a reference loop run in the same process and interleaved with
// it frame by frame, so that a loaded machine slows both alike: a bare SDL window of the same size
// whose frame is one full-screen blended copy of an RGBA texture (for the splash screen, 20,000
// lines drawn with SDL's own line call). Both are timed with the thread's CPU clock. Counters:
// min, median and max of five rounds (each the mean of a round's frames) for the screen and the
// reference, and the ratio of the medians. The software renderer draws a window frame only where
// it differs from the last one (a screen at rest draws nothing): whole_median_ms and whole_ratio
// are the same frames drawn whole, what every frame cost before, and what a frame that changes
// everywhere still costs. Also the frames from an injected touch to the first frame that shows its
// mark, per painting mode.
// With HUEBLOOM_SCREEN_SHOTS=<folder> every screen is written there as a PNG once it is set up
// (the same frame in every run, so two builds can be compared pixel by pixel).
// With HUEBLOOM_HEADLESS_RENDERER=opengles2 (or opengl) the screens and the reference loop draw with
// that GPU renderer in a hidden window instead, which needs a display: under Xvfb (Mesa's software GL),
// `xvfb-run -s "-screen 0 2400x1080x24" env HUEBLOOM_HEADLESS_RENDERER=opengles2 build/bench_screens`.
// Run with `make bench` (or build/bench_screens).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "brush/BrushTestSupport.h"
#include "bucket/BucketTestSupport.h"
#include "pixel/PixelTestSupport.h"
#include "platform/render/gpu.h"
#include "platform/render/screenshot.h"
#include "stroke/StrokeTestSupport.h"

namespace huebloom {
namespace {

using platform::Vector2;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A bare SDL program's frame beside the app: its own hidden window and software renderer.
class ReferenceLoop {
public:
    enum class Kind { BlendedCopy, Lines };
    static constexpr int kLines = 20000;

    ReferenceLoop(int width, int height, Kind kind) : width_(width), height_(height), kind_(kind) {
        window_ = SDL_CreateWindow("reference", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        // The app's renderer: the window's GPU one when the run asks for it (its hint is set by then).
        const char* gpu = std::getenv("HUEBLOOM_HEADLESS_RENDERER");
        const Uint32 flags = gpu && *gpu ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, flags) : nullptr;
        if (!renderer_) return;
        if (kind == Kind::BlendedCopy) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture_) return;
            std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            for (size_t i = 0; i < pixels.size(); i += 4) {
                const size_t p = i / 4;
                pixels[i] = static_cast<uint8_t>(p * 7), pixels[i + 1] = static_cast<uint8_t>(p / 3), pixels[i + 2] = 180;
                pixels[i + 3] = static_cast<uint8_t>(128 + p % 100);
            }
            SDL_UpdateTexture(texture_, nullptr, pixels.data(), width * 4);
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        } else {
            // Drips: short vertical lines of 14 to 94 pixels at 720 rows, spread over the window.
            std::mt19937 rng(7);
            const float scale = static_cast<float>(height) / 720.0f;
            std::uniform_real_distribution<float> x(0, static_cast<float>(width)), y(0, static_cast<float>(height)),
                len(14 * scale, 94 * scale);
            for (int i = 0; i < kLines; ++i) {
                const float x0 = x(rng), y0 = y(rng);
                lines_.push_back({x0, y0, x0, std::min(y0 + len(rng), static_cast<float>(height - 1))});
            }
        }
        ok_ = true;
    }
    ~ReferenceLoop() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    ReferenceLoop(const ReferenceLoop&) = delete;
    ReferenceLoop& operator=(const ReferenceLoop&) = delete;

    bool Ok() const { return ok_; }
    void Frame() {
        SDL_SetRenderDrawColor(renderer_, 20, 18, 30, 255);
        SDL_RenderClear(renderer_);
        if (kind_ == Kind::BlendedCopy) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        } else {
            SDL_SetRenderDrawColor(renderer_, 230, 60, 120, 255);
            for (const auto& l : lines_) SDL_RenderDrawLineF(renderer_, l[0], l[1], l[2], l[3]);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    int width_, height_;
    Kind kind_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<std::array<float, 4>> lines_;
    bool ok_ = false;
};

// One screen, set up and ready for its steady frames: `frame` runs one (input included).
struct Screen {
    std::function<void()> frame;
    ReferenceLoop::Kind reference = ReferenceLoop::Kind::BlendedCopy;
    std::shared_ptr<void> holder;  // the test-support app that owns the headless app
};

// A screen whose steady frame is a frame without input.
template <class Holder>
Screen AtRest(std::shared_ptr<Holder> holder, platform::testing::HeadlessApp& app) {
    app.RunFor(1.0f);
    Screen s;
    s.frame = [&app] { app.Step(); };
    s.holder = std::move(holder);
    return s;
}

enum class ScreenId {
    MainMenu,
    BucketGallery,
    BucketPage,
    BucketZoomed,
    Pixel,
    BrushPainting,
    SplashStroking,
    BrushPaintingMirrored,
    SplashStrokingMirrored
};

const char* NameOf(ScreenId id) {
    switch (id) {
        case ScreenId::MainMenu: return "main-menu";
        case ScreenId::BucketGallery: return "bucket-gallery";
        case ScreenId::BucketPage: return "bucket-page";
        case ScreenId::BucketZoomed: return "bucket-page-zoomed-4x";
        case ScreenId::Pixel: return "pixel";
        case ScreenId::BrushPainting: return "brush-painting-airbrush";
        case ScreenId::SplashStroking: return "splash-20000-drips-stroking";
        case ScreenId::BrushPaintingMirrored: return "brush-painting-airbrush-turned-8-ways";
        case ScreenId::SplashStrokingMirrored: return "splash-20000-drips-stroking-mirrored-4-ways";
    }
    return "?";
}

// A test-support app on a screen of the given size.
template <class App, class Options>
std::shared_ptr<App> Sized(int width, int height) {
    Options o;
    o.width = width;
    o.height = height;
    return std::make_shared<App>(o);
}

// A shell screen reached as the app reaches it, its opening animations over.
Screen ShellScreen(const std::string& scene, const std::string& category, int width, int height) {
    testing::RegisterEverything();
    testing::ResetShellState();
    RegisterBucketComponents();
    RegisterPixelComponents();
    platform::testing::HeadlessOptions o;
    o.width = width;
    o.height = height;
    auto app = std::make_shared<platform::testing::HeadlessApp>(o);
    testing::MakeGameController();
    GlobalVariables::currentPaintCategory = category;
    GlobalVariables::currentScene = {"2.MainMenu"};
    if (scene != "2.MainMenu") GlobalVariables::currentScene.push_back(scene);
    app->LoadScene(scene);
    app->RunFor(3.0f);
    return AtRest(app, *app);
}

Screen BucketScreen(int width, int height, float zoom) {
    auto b = Sized<testing::BucketApp, testing::BucketOptions>(width, height);
    b->LoadBucket();
    if (zoom != 1) {
        if (PinchZoom* z = b->Zoom(); z && z->objectToScale) z->objectToScale->transform.localScale = {zoom, zoom, 1};
    }
    return AtRest(b, *b->app);
}

Screen PixelScreen(int width, int height) {
    auto p = Sized<testing::PixelApp, testing::PixelOptions>(width, height);
    p->Open();
    return AtRest(p, *p->app);
}

// A finger going round a circle over the page, 20 canvas pixels a frame, with the largest airbrush
// (and the mirror given: every dab repeated about the page centre).
Screen BrushScreen(int width, int height, platform::MirrorMode mirror = {}) {
    auto b = Sized<testing::BrushApp, testing::BrushOptions>(width, height);
    b->Load();
    if (platform::BrushPageCanvas* canvas = platform::BrushPageCanvas::Instance.Get()) canvas->SetMirror(mirror);
    if (platform::BrushConfiguration* tool = b->Tool()) {
        tool->SetBrush(platform::BrushKind::Airbrush);
        tool->size = platform::PresetOf(platform::BrushKind::Airbrush).maxRadius;
        tool->color = {0.2f, 0.5f, 0.9f, 1};
    }
    auto angle = std::make_shared<float>(0.0f);
    auto point = [b, angle] { return b->ScreenOf(1024 + 420 * std::cos(*angle), 724 + 420 * std::sin(*angle)); };
    platform::Input::InjectTouchDown(0, point());
    b->app->Step();
    Screen s;
    s.frame = [b, angle, point] {
        *angle += 20.0f / 420.0f;
        platform::Input::InjectTouchMove(0, point());
        b->app->Step();
    };
    for (int i = 0; i < 30; ++i) s.frame();
    s.holder = b;
    return s;
}

// 20,000 drips already settled into the cached picture, and a finger drawing a wavy stroke that is
// lifted and put down again every 120 frames (each stroke repeated as the mirror says).
Screen SplashScreen(int width, int height, platform::MirrorMode mirror = {}) {
    auto sp = Sized<testing::SplashApp, testing::SplashOptions>(width, height);
    StrokePaintManager* manager = sp->Manager();
    if (manager) manager->mirror = mirror;
    StrokeLayer* layer = sp->Layer();
    if (manager && layer && manager->drawingCamera) {
        const platform::CameraView view = manager->drawingCamera->View();
        const float halfH = manager->drawingCamera->orthographicSize;
        const float halfW = halfH * view.pixelRect.width / std::max(1.0f, view.pixelRect.height);
        const platform::Vector3 c = manager->drawingCamera->Owner()->transform.Position();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(c.x - halfW, c.x + halfW), y(c.y - halfH, c.y + halfH), drop(0.2f, 1.3f),
            width01(0.01f, 0.04f), hue(0, 1);
        for (int i = 0; i < ReferenceLoop::kLines; ++i) {
            SettledDrip d;
            d.first = {x(rng), y(rng), 0};
            d.tip = {d.first.x, d.first.y - drop(rng)};
            d.startWidth = width01(rng);
            d.endWidth = 0.01f;
            d.color = {0.9f, 0.2f + 0.6f * hue(rng), 0.4f, 1};
            d.sortingOrder = i;
            d.caps = 4;
            layer->Settle(d, manager->drawingMaterial);
        }
    }
    sp->app->Step(2);
    auto frameNo = std::make_shared<int>(0);
    Screen s;
    s.frame = [sp, frameNo, width, height] {
        const int f = (*frameNo)++;
        const int phase = f % 120;
        const float t = static_cast<float>(phase) / 119.0f;
        const Vector2 at{static_cast<float>(width) * (0.15f + 0.7f * t),
                         static_cast<float>(height) * (0.5f + 0.15f * std::sin(t * 9.0f + static_cast<float>(f / 120)))};
        if (phase == 0) platform::Input::InjectTouchDown(0, at);
        else if (phase == 119) platform::Input::InjectTouchUp(0);
        else platform::Input::InjectTouchMove(0, at);
        sp->app->Step();
    };
    for (int i = 0; i < 30; ++i) s.frame();
    s.reference = ReferenceLoop::Kind::Lines;
    s.holder = sp;
    return s;
}

Screen Open(ScreenId id, int width, int height) {
    switch (id) {
        case ScreenId::MainMenu: return ShellScreen("2.MainMenu", "", width, height);
        case ScreenId::BucketGallery: return ShellScreen("3.DrawingMenu", "Bucket", width, height);
        case ScreenId::BucketPage: return BucketScreen(width, height, 1);
        case ScreenId::BucketZoomed: return BucketScreen(width, height, 4);
        case ScreenId::Pixel: return PixelScreen(width, height);
        case ScreenId::BrushPainting: return BrushScreen(width, height);
        case ScreenId::SplashStroking: return SplashScreen(width, height);
        case ScreenId::BrushPaintingMirrored: return BrushScreen(width, height, {platform::MirrorKind::Rotational, 8});
        case ScreenId::SplashStrokingMirrored: return SplashScreen(width, height, {platform::MirrorKind::Rotational, 4});
    }
    return {};
}

void WriteShot(ScreenId id, int width, int height, Screen& screen) {
    const char* folder = std::getenv("HUEBLOOM_SCREEN_SHOTS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = std::filesystem::path(folder) / (std::string(NameOf(id)) + "-" + std::to_string(width) +
                                                                        "x" + std::to_string(height) + ".png");
    platform::RequestScreenshot(path);
    screen.frame();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    return {v.front(), v[v.size() / 2], v.back()};
}

constexpr int kRounds = 5;
constexpr int kFramesPerRound = 24;

void BM_ScreenFrame(benchmark::State& state) {
    const auto id = static_cast<ScreenId>(state.range(0));
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    state.SetLabel(NameOf(id));
    Screen screen = Open(id, width, height);
    if (!screen.frame) {
        state.SkipWithError("the screen could not be opened");
        return;
    }
    WriteShot(id, width, height, screen);
    ReferenceLoop reference(width, height, screen.reference);
    if (!reference.Ok()) {
        state.SkipWithError((std::string("the reference window could not be made: ") + SDL_GetError()).c_str());
        return;
    }
    for (int i = 0; i < 4; ++i) screen.frame(), reference.Frame();
    std::vector<double> screenRounds, referenceRounds, wholeRounds, wholeReferenceRounds;
    auto measure = [&](std::vector<double>& screenMs, std::vector<double>& referenceMs) {
        for (int round = 0; round < kRounds; ++round) {
            double screenCpu = 0, referenceCpu = 0;
            for (int f = 0; f < kFramesPerRound; ++f) {
                double t0 = ThreadCpuSeconds();
                screen.frame();
                double t1 = ThreadCpuSeconds();
                screenCpu += t1 - t0;
                reference.Frame();
                referenceCpu += ThreadCpuSeconds() - t1;
            }
            screenMs.push_back(1000 * screenCpu / kFramesPerRound);
            referenceMs.push_back(1000 * referenceCpu / kFramesPerRound);
        }
    };
    for (auto _ : state) {
        measure(screenRounds, referenceRounds);
        state.SetIterationTime(SpreadOf(screenRounds).median / 1000);
    }
    platform::sdl::SetFrameRedraw(platform::sdl::FrameRedraw::Whole);
    measure(wholeRounds, wholeReferenceRounds);
    platform::sdl::SetFrameRedraw(platform::sdl::FrameRedraw::ChangedPart);
    const Spread whole = SpreadOf(wholeRounds), wholeReference = SpreadOf(wholeReferenceRounds);
    state.counters["whole_median_ms"] = whole.median;
    state.counters["whole_ratio"] = wholeReference.median > 0 ? whole.median / wholeReference.median : 0;
    const Spread s = SpreadOf(screenRounds), r = SpreadOf(referenceRounds);
    state.counters["min_ms"] = s.min;
    state.counters["median_ms"] = s.median;
    state.counters["max_ms"] = s.max;
    state.counters["ref_min_ms"] = r.min;
    state.counters["ref_median_ms"] = r.median;
    state.counters["ref_max_ms"] = r.max;
    state.counters["ratio"] = r.median > 0 ? s.median / r.median : 0;
}

void ScreenArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"screen", "w", "h"});
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}})
        for (int id = 0; id <= static_cast<int>(ScreenId::SplashStrokingMirrored); ++id) b->Args({id, w, h});
}

long ProcStatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        long value = 0;
        if (word == key && status >> value) return value;
    }
    return 0;
}

// The brush screen at 2400 x 1080 after fifty lines across the page with the largest airbrush, drawn
// through touches a frame at a time: the peak resident memory of the process since the screen
// opened (any earlier peak is reset first; goal 200 MB).
void BM_BrushFiftyLinesPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        auto b = Sized<testing::BrushApp, testing::BrushOptions>(2400, 1080);
        b->Load();
        platform::BrushConfiguration* tool = b->Tool();
        if (!tool) {
            state.SkipWithError("the brush screen has no drawing tool");
            return;
        }
        tool->SetBrush(platform::BrushKind::Airbrush);
        tool->size = platform::PresetOf(platform::BrushKind::Airbrush).maxRadius;
        for (int line = 0; line < 50; ++line) {
            const float y = 100.0f + 25.0f * static_cast<float>(line);
            std::vector<Vector2> points;
            for (int i = 0; i <= 24; ++i)
                points.push_back({80.0f + 78.0f * static_cast<float>(i), y + 200 * std::sin(static_cast<float>(i) / 4)});
            b->Stroke(points);
        }
        b->Canvas()->FinishSaves();
        b->app->Step(2);
        state.counters["peak_RSS_MB"] = static_cast<double>(ProcStatusKb("VmHWM:")) / 1024.0;
        state.counters["RSS_MB"] = static_cast<double>(ProcStatusKb("VmRSS:")) / 1024.0;
        // The heap the app holds (RSS also counts freed heap memory that the raised trim threshold
        // keeps for reuse).
        state.counters["heap_in_use_MB"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_BrushFiftyLinesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames from the injected touch that paints to the first drawn frame whose pixels near it differ
// from the frame before it (1: the frame that read the touch shows its mark). A tap (`lift`) paints
// when the finger lifts (a finger that stays down may still pinch or pan), so its lift, injected
// the frame after the finger went down, is the touch counted from; a stroke is counted from its
// touch-down and moves 12 pixels right each frame. The brush's mark is what the screen shows: the
// provisional mark ahead of the paint counts (`brush`); `brush_paint` is the paint alone, which its
// line smoothing holds back until the point after each segment has come.
int FramesToMark(platform::testing::HeadlessApp& app, Vector2 at, bool lift) {
    if (lift) {
        platform::Input::InjectTouchDown(0, at);
        app.Step();
    }
    const auto before = platform::ReadFramePixelsNow();
    if (!before) return -1;
    auto changed = [&](const platform::FramePixels& now) {
        const int cx = static_cast<int>(at.x), cy = now.height - 1 - static_cast<int>(at.y);
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 30; ++x)
                if (before->At(x, y) != now.At(x, y)) return true;
        return false;
    };
    if (lift) platform::Input::InjectTouchUp(0);
    else platform::Input::InjectTouchDown(0, at);
    for (int frame = 1; frame <= 60; ++frame) {
        app.Step();
        const auto now = platform::ReadFramePixelsNow();
        if (now && changed(*now)) {
            if (!lift) platform::Input::InjectTouchUp(0);
            app.Step(2);
            return frame;
        }
        if (!lift) platform::Input::InjectTouchMove(0, at + Vector2(12.0f * static_cast<float>(frame), 0));
    }
    if (!lift) platform::Input::InjectTouchUp(0);
    app.Step(2);
    return -1;
}

void BM_TouchToPaintFrames(benchmark::State& state) {
    for (auto _ : state) {
        {
            auto b = Sized<testing::BucketApp, testing::BucketOptions>(1280, 720);
            b->LoadBucket();
            const auto [x, y] = b->InsidePixelNear(b->Canvas()->texWidth / 2, b->Canvas()->texHeight / 3);
            state.counters["bucket"] = FramesToMark(*b->app, b->ScreenOf(x, y), true);
        }
        {
            auto p = Sized<testing::PixelApp, testing::PixelOptions>(1280, 720);
            p->Open();
            state.counters["pixel"] = FramesToMark(*p->app, p->CellOnScreen(p->Paint()->width / 2, p->Paint()->height / 2), true);
        }
        for (bool wetInk : {true, false}) {
            auto b = Sized<testing::BrushApp, testing::BrushOptions>(1280, 720);
            b->Load();
            b->Canvas()->wetInk = wetInk;
            state.counters[wetInk ? "brush" : "brush_paint"] = FramesToMark(*b->app, b->ScreenOf(700, 700), false);
        }
        {
            auto sp = Sized<testing::SplashApp, testing::SplashOptions>(1280, 720);
            state.counters["splash"] = FramesToMark(*sp->app, {400, 400}, false);
        }
    }
}
BENCHMARK(BM_TouchToPaintFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
// Registered last: the peak memory above is measured before the screens have grown the heap.
BENCHMARK(BM_ScreenFrame)->Apply(ScreenArgs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace huebloom

HUEBLOOM_BENCHMARK_MAIN();
