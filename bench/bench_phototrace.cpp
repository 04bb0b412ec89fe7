// A 12-megapixel picture made into a bucket page: the fit to the page, the photo path (smoothing,
// colour reduction, labelling, merging, outline, sharp outline), the drawing path, and the whole
// way from a 12-megapixel JPEG file (decoded at the scale the page needs). Reports the time and the
// peak of the heap during one run, counted by this program's own operator new, and the whole way's
// time as a ratio (x_opencv) to OpenCV's pipeline of the same steps on the same file in this run.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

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

const std::vector<uint8_t>& TwelveMegapixelJpeg() {
    static const std::vector<uint8_t> jpeg =
        *platform::EncodeJpeg(TwelveMegapixels().rgba, 4000, 3000, platform::PixelLayout::Rgba, platform::RowOrder::TopDown, 92);
    return jpeg;
}

// The time this process has run on a core, as the reference counts its own.
double CpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double openCvMillis = 0;  // the reference's mean time in this run, once it has run

/* The reference: OpenCV's own steps from the same JPEG file to labelled regions (scaled decode,
   area shrink, bilateral filter, k-means, connected components), on one thread, in Debian's
   python3-opencv. The script times each of its runs in CPU time after a warm-up one; its
   interpreter's start and imports are not counted. */
void BM_OpenCvJpegToRegions12MP(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "huebloom-bench-12mp.jpg";
    {
        const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    const int runs = static_cast<int>(state.max_iterations);
    const std::string command = "/usr/bin/python3 " HUEBLOOM_OPENCV_REFERENCE " " + file.string() + " " + std::to_string(runs);
    std::vector<double> millis;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, pipe)) millis.push_back(std::atof(line));
        pclose(pipe);
    }
    std::filesystem::remove(file);
    if (static_cast<int>(millis.size()) != runs) {
        state.SkipWithError("the OpenCV reference did not run (python3-opencv: tools/install-asset-deps.sh)");
        return;
    }
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        state.SetIterationTime(millis[i] / 1000);
        sum += millis[i++];
    }
    openCvMillis = sum / static_cast<double>(millis.size());
}

void BM_JpegToPage12MP(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
    int64_t peak = 0;
    double cpuMillis = 0;
    for (auto _ : state) {
        const int64_t before = liveBytes.load();
        peakBytes = before;
        const double start = CpuMillis();
        std::optional<platform::DecodedImage> decoded =
            platform::DecodeImageToCover(jpeg, {phototrace::kPageWidth, phototrace::kPageHeight}, platform::RowOrder::TopDown);
        if (!decoded) {
            state.SkipWithError("the JPEG did not decode");
            return;
        }
        const phototrace::Picture picture{decoded->width, decoded->height, std::move(decoded->rgba)};
        phototrace::Result result = phototrace::MakePage(picture, {phototrace::Source::Photo, 50});
        benchmark::DoNotOptimize(result);
        cpuMillis += CpuMillis() - start;
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / (1 << 20);
    if (openCvMillis > 0) {
        state.counters["opencv_ms"] = openCvMillis;
        state.counters["x_opencv"] = cpuMillis / static_cast<double>(state.iterations()) / openCvMillis;
    }
}

// The same, with the page's two pictures encoded as a save writes them (the mask and the sharp
// outline as PNG), against the budget of a finished page.
void BM_JpegToEncodedPage12MP(benchmark::State& state) {
    const std::vector<uint8_t>& jpeg = TwelveMegapixelJpeg();
    for (auto _ : state) {
        std::optional<platform::DecodedImage> decoded =
            platform::DecodeImageToCover(jpeg, {phototrace::kPageWidth, phototrace::kPageHeight}, platform::RowOrder::TopDown);
        const phototrace::Picture picture{decoded->width, decoded->height, std::move(decoded->rgba)};
        const phototrace::Result result = phototrace::MakePage(picture, {phototrace::Source::Photo, 50});
        const phototrace::Page& page = *result.page;
        benchmark::DoNotOptimize(
            platform::EncodePng(page.mask, page.width, page.height, platform::PixelLayout::Rgba, platform::RowOrder::TopDown));
        benchmark::DoNotOptimize(platform::EncodePng(page.sharp, page.width * phototrace::kSharpScale,
                                                     page.height * phototrace::kSharpScale, platform::PixelLayout::Rgba,
                                                     platform::RowOrder::TopDown));
    }
}

void BM_FitToPage12MP(benchmark::State& state) {
    const phototrace::Picture& picture = TwelveMegapixels();
    for (auto _ : state) benchmark::DoNotOptimize(phototrace::FitToPage(picture));
}

}  // namespace

BENCHMARK(BM_FitToPage12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoToPage12MP)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingToPage12MP)->Arg(50)->Unit(benchmark::kMillisecond);
// The reference runs first, so that the page's time can be given as a ratio to it.
BENCHMARK(BM_OpenCvJpegToRegions12MP)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegToPage12MP)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegToEncodedPage12MP)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

HUEBLOOM_BENCHMARK_MAIN()
