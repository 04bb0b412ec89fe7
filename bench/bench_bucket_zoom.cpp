// Whole frames of the real "5.Bucket" screen (headless, software renderer) with the garden page
// unzoomed, zoomed twice and zoomed as far as the screen allows, at a 1280 x 720 screen and a
// 2400 x 1080 phone in landscape. A zoomed page is a quad many times the screen; what it costs
// beyond the unzoomed frame is the price of drawing what is off screen. Also the load of a page's
// sharp outline.
// Run: SDL_VIDEODRIVER=dummy build/bench_bucket_zoom
#include <benchmark/benchmark.h>

#include <memory>

#include "bucket/BucketTestSupport.h"

namespace {

using huebloom::testing::BucketApp;
using huebloom::testing::BucketOptions;

void BM_BucketFrameZoomed(benchmark::State& state) {
    BucketOptions o;
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    BucketApp b(o);
    b.LoadBucket();
    huebloom::PinchZoom* zoom = b.Zoom();
    if (!zoom || !zoom->objectToScale) {
        state.SkipWithError("the bucket screen has no zoom frame");
        return;
    }
    // A zoom of 0 stands for the largest the screen allows.
    const float wanted = static_cast<float>(state.range(2));
    const float scale = wanted > 0 ? wanted : zoom->scaleMax;
    zoom->objectToScale->transform.localScale = {scale, scale, 1};
    b.app->Step(2);
    for (auto _ : state) b.app->Step();
    state.counters["zoom"] = scale;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BucketFrameZoomed)
    ->ArgNames({"w", "h", "zoom"})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 0})
    ->Args({2400, 1080, 1})
    ->Args({2400, 1080, 2})
    ->Args({2400, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// What showing the sharp outline adds to opening a page: reading and decoding its PNG (2048 x 1448)
// and its first upload.
void BM_SharpOutlineLoad(benchmark::State& state) {
    BucketApp b;
    const platform::PageConfiguration page = huebloom::testing::GardenPage();
    for (auto _ : state) {
        platform::Texture2D::ClearLoadCache();
        std::shared_ptr<platform::Texture2D> sharp = page.OutlineSharp();
        if (!sharp) {
            state.SkipWithError("the garden page has no sharp outline");
            return;
        }
        sharp->Apply();
        benchmark::DoNotOptimize(sharp.get());
    }
}
BENCHMARK(BM_SharpOutlineLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
