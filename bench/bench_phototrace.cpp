// A 12-megapixel picture made into a bucket page: the fit to the page, the photo path (smoothing,
// colour reduction, labelling, merging, outline, sharp outline), the drawing path, and the whole
// way from a 12-megapixel JPEG file (decoded at the scale the page needs). Reports the time and the
// peak of the heap during one run, counted by this program's own operator new.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench_support.h"
#include "phototrace/phototrace.h"
#include "platform/media/codecs.h"

namespace {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
constexpr size_t kHeader = 16;  // keeps the block's size, and malloc's alignment

void* Allocate(size_t n) {
    void* block = std::malloc(n + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<size_t*>(block) = n;
    const int64_t now = liveBytes += static_cast<int64_t>(n);
    int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    liveBytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

// A photo-like 4000 × 3000 picture: a sky gradient, hills, a sun, a few houses, and grain.
const phototrace::Picture& TwelveMegapixels() {
    static const phototrace::Picture picture = [] {
        const int w = 4000, h = 3000;
        phototrace::Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
        uint32_t state = 7;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int r = 90 + y / 30, g = 150 + y / 40, b = 235;
                if (y > 1800 + static_cast<int>(300 * std::sin(x / 500.0))) r = 60, g = 140 + x / 100, b = 50;
                if (std::hypot(x - 3200, y - 500) < 300) r = 250, g = 210, b = 40;
                for (int house = 0; house < 4; ++house) {
                    const int hx = 400 + house * 850;
                    if (x >= hx && x < hx + 500 && y >= 1500 && y < 2300) r = 170 + house * 20, g = 50, b = 40 + house * 30;
                    if (x >= hx + 150 && x < hx + 300 && y >= 1700 && y < 1900) r = 240, g = 240, b = 200;
                }
                state = state * 1664525u + 1013904223u;
                const int grain = static_cast<int>((state >> 24) % 25) - 12;
                uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
                px[0] = static_cast<uint8_t>(std::clamp(r + grain, 0, 255));
                px[1] = static_cast<uint8_t>(std::clamp(g + grain, 0, 255));
                px[2] = static_cast<uint8_t>(std::clamp(b + grain, 0, 255));
                px[3] = 255;
            }
        return p;
    }();
    return picture;
}

void Run(benchmark::State& state, phototrace::Source source) {
    const phototrace::Picture& picture = TwelveMegapixels();
    int64_t peak = 0;
    size_t regions = 0;
    for (auto _ : state) {
        const int64_t before = liveBytes.load();
        peakBytes = before;
        phototrace::Result result = phototrace::MakePage(picture, {source, static_cast<int>(state.range(0))});
        benchmark::DoNotOptimize(result);
        if (!result.page) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        regions = result.page->regions.size();
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["regions"] = static_cast<double>(regions);
}

void BM_PhotoToPage12MP(benchmark::State& state) { Run(state, phototrace::Source::Photo); }
void BM_DrawingToPage12MP(benchmark::State& state) { Run(state, phototrace::Source::Drawing); }

void BM_JpegToPage12MP(benchmark::State& state) {
    static const std::vector<uint8_t> jpeg =
        *platform::EncodeJpeg(TwelveMegapixels().rgba, 4000, 3000, platform::PixelLayout::Rgba, platform::RowOrder::TopDown, 92);
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t before = liveBytes.load();
        peakBytes = before;
        std::optional<platform::DecodedImage> decoded =
            platform::DecodeImageToCover(jpeg, {phototrace::kPageWidth, phototrace::kPageHeight}, platform::RowOrder::TopDown);
        if (!decoded) {
            state.SkipWithError("the JPEG did not decode");
            return;
        }
        const phototrace::Picture picture{decoded->width, decoded->height, std::move(decoded->rgba)};
        phototrace::Result result = phototrace::MakePage(picture, {phototrace::Source::Photo, 50});
        benchmark::DoNotOptimize(result);
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / (1 << 20);
}

void BM_FitToPage12MP(benchmark::State& state) {
    const phototrace::Picture& picture = TwelveMegapixels();
    for (auto _ : state) benchmark::DoNotOptimize(phototrace::FitToPage(picture));
}

}  // namespace

BENCHMARK(BM_FitToPage12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoToPage12MP)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingToPage12MP)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegToPage12MP)->Unit(benchmark::kMillisecond);

HUEBLOOM_BENCHMARK_MAIN()
