// The animation export of a bucket replay: a 480 x 340 page of 300 outlined regions filled one a
// step, 300 frames, encoded to animated WebP and GIF by the export job in slices on one thread (the
// browser's way; on the desktop the same work runs on a worker). Beside it, in the same run and on
// the same frames written as PNG files, Debian's img2webp (with the same lossy settings) and
// gif2webp (turning our GIF into WebP) are timed as the reference: the counters give the ratio of
// our time to theirs (goal: at most 3 s to WebP and at most 1.5 times img2webp's time), the sizes,
// and the longest single Poll (each frame's share of the work in the browser, goal about 3 ms).
// Run with `make bench`; the reference tools come with the `webp` package (the bench says so when
// they are missing).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/media/animation.h"
#include "platform/media/codecs.h"

namespace {

namespace fs = std::filesystem;
using platform::AnimationExportJob;
using platform::AnimationFormat;
using platform::AnimationFrame;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 480, kHeight = 340, kSteps = 300;

/* The page: 300 regions around random seeds (nearest seed, so convex cells), their borders drawn
   as black outlines; step k has regions 0..k filled in colours of a 24-colour palette, the way a
   replay of 300 bucket fills shows it. */
struct FillingPage : platform::AnimationFrameSource {
    std::vector<int16_t> region;  // per pixel; -1 on an outline

    FillingPage() : region(static_cast<size_t>(kWidth) * kHeight) {
        std::mt19937 random(7);
        std::vector<int> sx(kSteps), sy(kSteps);
        for (int i = 0; i < kSteps; ++i)
            sx[i] = static_cast<int>(random() % kWidth), sy[i] = static_cast<int>(random() % kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int best = 0, bestDistance = 1 << 30;
                for (int i = 0; i < kSteps; ++i) {
                    const int d = (x - sx[i]) * (x - sx[i]) + (y - sy[i]) * (y - sy[i]);
                    if (d < bestDistance) bestDistance = d, best = i;
                }
                region[static_cast<size_t>(y) * kWidth + x] = static_cast<int16_t>(best);
            }
        std::vector<int16_t> outlined = region;
        for (int y = 1; y < kHeight; ++y)
            for (int x = 1; x < kWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * kWidth + x;
                if (region[at] != region[at - 1] || region[at] != region[at - kWidth]) outlined[at] = -1;
            }
        region = std::move(outlined);
    }
    int FrameCount() const override { return kSteps; }
    int NativeWidth() const override { return kWidth; }
    int NativeHeight() const override { return kHeight; }
    int FrameDelayMs(int) const override { return 50; }
    Threading FrameThreading() const override { return Threading::AnyThread; }
    platform::Outcome<> Frame(int index, int width, int height, AnimationFrame& out) override {
        if (width != kWidth || height != kHeight) return platform::Outcome<>::Failure("the bench draws at its own size only");
        Draw(index, out);
        return platform::Outcome<>::Success();
    }
    void Draw(int index, AnimationFrame& out) const {
        out.width = kWidth, out.height = kHeight;
        out.rgba.resize(region.size() * 4);
        for (size_t i = 0; i < region.size(); ++i) {
            uint8_t* p = &out.rgba[i * 4];
            const int r = region[i];
            if (r < 0) {
                p[0] = p[1] = p[2] = 30;
            } else if (r > index) {
                p[0] = p[1] = p[2] = 255;
            } else {
                const int c = r % 24;
                p[0] = static_cast<uint8_t>(70 + c * 41 % 180), p[1] = static_cast<uint8_t>(60 + c * 67 % 190),
                p[2] = static_cast<uint8_t>(50 + c * 29 % 200);
            }
            p[3] = 255;
        }
    }
};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The frames as PNG files for the reference tools, written once.
struct Frames {
    fs::path folder;
    std::vector<std::string> files;
    explicit Frames(const FillingPage& page) {
        std::string tmpl = (fs::temp_directory_path() / "huebloom-bench-anim-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) folder = tmpl;
        AnimationFrame frame;
        for (int i = 0; i < kSteps; ++i) {
            page.Draw(i, frame);
            auto png = platform::EncodePng(frame.rgba, kWidth, kHeight, platform::PixelLayout::Rgba, platform::RowOrder::TopDown);
            char name[32];
            std::snprintf(name, sizeof name, "f%03d.png", i);
            files.push_back((folder / name).string());
            if (png) WriteFile(files.back(), *png);
        }
    }
    ~Frames() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

FillingPage& Page() {
    static FillingPage page;
    return page;
}

const Frames& PngFrames() {
    static const Frames frames(Page());
    return frames;
}

bool HaveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

double SecondsOf(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

// This thread's CPU time: a Poll's own work, without the time the loaded machine gave to others.
double ThreadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One export in slices; gives its bytes, and the longest Poll's CPU time in `longestPoll` (seconds).
std::vector<uint8_t> Export(AnimationFormat format, double& longestPoll) {
    platform::AnimationExportSettings settings;
    settings.format = format;
    AnimationExportJob job(Page(), settings, AnimationExportJob::Mode::Slices);
    longestPoll = 0;
    for (;;) {
        const double start = ThreadSeconds();
        std::optional<platform::AnimationExportResult> result = job.Poll();
        longestPoll = std::max(longestPoll, ThreadSeconds() - start);
        if (result) return result->ok ? std::move(result->bytes) : std::vector<uint8_t>{};
    }
}

void ReplayExport(benchmark::State& state, AnimationFormat format) {
    const char* tool = format == AnimationFormat::WebP ? "img2webp" : "gif2webp";
    if (!HaveTool(tool)) {
        state.SkipWithError((std::string(tool) + " is missing (Debian's webp package)").c_str());
        return;
    }
    const Frames& frames = PngFrames();
    const fs::path ours = frames.folder / (format == AnimationFormat::WebP ? "ours.webp" : "ours.gif");
    const fs::path theirs = frames.folder / "reference.webp";
    double oursTotal = 0, theirsTotal = 0, longestPoll = 0;
    size_t oursBytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<uint8_t> bytes = Export(format, longestPoll);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        oursTotal += seconds;
        oursBytes = bytes.size();
        if (bytes.empty()) state.SkipWithError("the export failed");
        WriteFile(ours, bytes);
        // The reference with the export's own settings: lossy, quality 80, method 1, the same
        // frame time (13 s over 300 frames).
        std::string command;
        if (format == AnimationFormat::WebP) {
            command = "img2webp -loop 0 -lossy -q 80 -m 1 -d 43";
            for (const std::string& f : frames.files) command += " '" + f + "'";
        } else {
            command = "gif2webp -lossy -q 80 -m 1 '" + ours.string() + "'";
        }
        command += " -o '" + theirs.string() + "' >/dev/null 2>&1";
        const double reference = SecondsOf(command);
        if (reference < 0) state.SkipWithError((std::string(tool) + " failed").c_str());
        theirsTotal += reference;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["reference_s"] = theirsTotal / n;
    state.counters["ratio_to_reference"] = oursTotal / theirsTotal;
    state.counters["bytes"] = static_cast<double>(oursBytes);
    std::error_code ec;
    state.counters["reference_bytes"] = static_cast<double>(fs::file_size(theirs, ec));
    state.counters["longest_poll_ms"] = longestPoll * 1000;
}

void BM_ReplayToWebP(benchmark::State& state) { ReplayExport(state, AnimationFormat::WebP); }
void BM_ReplayToGif(benchmark::State& state) { ReplayExport(state, AnimationFormat::Gif); }

BENCHMARK(BM_ReplayToWebP)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayToGif)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

HUEBLOOM_BENCHMARK_MAIN()
