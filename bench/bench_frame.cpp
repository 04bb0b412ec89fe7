// One frame of the bucket screen at rest at 1280 x 720 (headless, software renderer): the garden
// page set up, the palette strip open and the mouse over it, as a user who has just picked a colour
// leaves it. Two figures: the whole frame (SDL's drawing included), and the engine's own share
// without SDL (input, pointer events, gestures, the scene runtime, layout, the draw list), each
// with the heap allocations it made per frame, counted by replacing the global operator new.
// Run with `make bench`.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench_support.h"
#include "bucket/BucketTestSupport.h"
#include "platform/core/framehooks.h"
#include "platform/core/runtime.h"
#include "platform/render/scenerenderer.h"
#include "platform/render/gpu.h"
#include "platform/ui/uilayout.h"

namespace {

std::atomic<int64_t> g_allocations{0};

// Out of line, so that the compiler does not pair the replaced operator new with free() itself.
[[gnu::noinline]] void FreeBlock(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, size_t) noexcept { FreeBlock(p); }

namespace {

using huebloom::testing::BucketApp;

platform::Vector2 CentreOf(platform::SceneObject* o) {
    const auto c = platform::UiLayout::WorldCorners(o);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The bucket screen with its palette shown and the mouse resting on the strip.
struct BucketAtRest {
    BucketAtRest() {
        app.LoadBucket();
        platform::SceneObject* button = platform::FindObject("PaletteButton");
        if (!button) return;
        app.MouseTap(CentreOf(button));
        app.app->RunFor(0.5f);
        // The mouse must really rest on a swatch (its hover is part of the frame measured): a strip
        // that moved in the layout fails the bench instead of measuring a screen without it.
        platform::SceneObject* entry = button->FindChild("Palette/Viewport/Content");
        if (!entry || entry->ChildCount() <= 2) return;
        platform::Input::InjectMouseMove(CentreOf(entry->Child(2)));
        app.app->Step(2);
        ok = true;
    }
    BucketApp app;
    bool ok = false;
};

void ReportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_BucketFrame(benchmark::State& state) {
    BucketAtRest screen;
    if (!screen.ok) {
        state.SkipWithError("the bucket screen has no palette strip to rest the mouse on");
        return;
    }
    const int64_t before = g_allocations.load();
    for (auto _ : state) screen.app.app->Step();
    ReportAllocations(state, before);
}
BENCHMARK(BM_BucketFrame)->Unit(benchmark::kMillisecond);

// The same frame without SDL: what the engine itself spends before it hands the triangles over.
void BM_BucketFrameEngineShare(benchmark::State& state) {
    BucketAtRest screen;
    if (!screen.ok) {
        state.SkipWithError("the bucket screen has no palette strip to rest the mouse on");
        return;
    }
    platform::SceneRuntime& rt = screen.app.app->Runtime();
    platform::DrawList list;
    std::vector<platform::ClearCommand> clears;
    const int64_t before = g_allocations.load();
    for (auto _ : state) {
        platform::RunFramePhase(platform::FramePhase::Input);
        platform::RunFramePhase(platform::FramePhase::PointerEvents);
        platform::RunFramePhase(platform::FramePhase::Gestures);
        rt.RunStart();
        rt.RunUpdate();
        rt.RunRoutines();
        rt.RunTweens();
        rt.RunLateUpdate();
        platform::RunFramePhase(platform::FramePhase::Layout);
        platform::SceneRenderer::BuildFrame(list, clears);
        benchmark::DoNotOptimize(list);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BucketFrameEngineShare)->Unit(benchmark::kMicrosecond);

}  // namespace

HUEBLOOM_BENCHMARK_MAIN();
