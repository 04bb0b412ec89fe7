// The bucket fill on 1024 x 724 pages: the blank page (one region covering the canvas), real pages
// from resources/pages/bucket (their largest region, one near 10 % and one near 0.1 % of the page) and
// a generated maze; a checkerboard is labelled as the worst case of set-up. Each is filled by the
// original algorithm (fresh lock buffer, two queues), by the span fill and by the labelled regions;
// the labelling itself is timed per page.
// Run with `make bench`; compare medians with --benchmark_repetitions=9.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bucket/FloodFillTools.h"
#include "platform/media/codecs.h"

namespace {

using platform::Color32;
using Tintwork::FillResult;
using Tintwork::FloodFillTools;
using Tintwork::SeedOnOutline;

constexpr int kWidth = 1024;
constexpr int kHeight = 724;

struct BenchPage {
    std::string name;
    int width = kWidth;
    int height = kHeight;
    std::vector<uint8_t> mask;
};

// The original algorithm, the yardstick the fast fills are measured against.
void ReferenceFill(const BenchPage& page, std::vector<uint8_t>& pixels, std::vector<uint8_t>& lock, int x, int y, Color32 c) {
    const int w = page.width, h = page.height;
    const uint8_t* m = page.mask.data();
    const size_t s = (static_cast<size_t>(x) + static_cast<size_t>(y) * w) * 4;
    const uint8_t mR = m[s], mG = m[s + 1], mB = m[s + 2], mA = m[s + 3];
    std::queue<int> qx, qy;
    qx.push(x);
    qy.push(y);
    lock = std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0);
    auto visit = [&](int nx, int ny) {
        const size_t i = (static_cast<size_t>(nx) + static_cast<size_t>(ny) * w) * 4;
        if (lock[i] == 0 && m[i] == mR && m[i + 1] == mG && m[i + 2] == mB && m[i + 3] == mA) {
            qx.push(nx);
            qy.push(ny);
            lock[i] = 1;
            pixels[i] = c.r;
            pixels[i + 1] = c.g;
            pixels[i + 2] = c.b;
            pixels[i + 3] = c.a;
        }
    };
    while (!qx.empty()) {
        const int cx = qx.front(), cy = qy.front();
        qx.pop();
        qy.pop();
        if (cy - 1 >= 0) visit(cx, cy - 1);
        if (cx + 1 < w) visit(cx + 1, cy);
        if (cx - 1 >= 0) visit(cx - 1, cy);
        if (cy + 1 < h) visit(cx, cy + 1);
    }
}

BenchPage BlankPage() {
    BenchPage page{"blank", kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0)};
    return page;
}

// A maze of 1-pixel walls on a 4-pixel grid: one long winding region, the worst realistic case for a
// span fill (short spans, many of them).
BenchPage MazePage() {
    BenchPage page = BlankPage();
    page.name = "maze";
    const int cell = 4;
    const int cw = kWidth / cell, ch = kHeight / cell;
    auto wall = [&](int x, int y) {
        if (x < kWidth && y < kHeight) page.mask[(static_cast<size_t>(x) + static_cast<size_t>(y) * kWidth) * 4 + 3] = 255;
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x % cell == 0 || y % cell == 0) wall(x, y);
    // Carve a spanning tree by a randomised depth-first walk, opening the wall between cells.
    std::mt19937 rng(3);
    std::vector<char> seen(static_cast<size_t>(cw) * ch, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    auto open = [&](int x, int y) { page.mask[(static_cast<size_t>(x) + static_cast<size_t>(y) * kWidth) * 4 + 3] = 0; };
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int options[4][2];
        int n = 0;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nx = cx + dx[k], ny = cy + dy[k];
            if (nx >= 0 && ny >= 0 && nx < cw && ny < ch && !seen[static_cast<size_t>(nx) + static_cast<size_t>(ny) * cw]) {
                options[n][0] = nx;
                options[n][1] = ny;
                ++n;
            }
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int pick = std::uniform_int_distribution<int>(0, n - 1)(rng);
        const int nx = options[pick][0], ny = options[pick][1];
        seen[static_cast<size_t>(nx) + static_cast<size_t>(ny) * cw] = 1;
        // The wall between (cx, cy) and (nx, ny).
        if (nx != cx) {
            const int wx = std::max(cx, nx) * cell;
            for (int i = 1; i < cell; ++i) open(wx, cy * cell + i);
        } else {
            const int wy = std::max(cy, ny) * cell;
            for (int i = 1; i < cell; ++i) open(cx * cell + i, wy);
        }
        stack.push_back({nx, ny});
    }
    return page;
}

// Every pixel its own region: the most a page can cost to label.
BenchPage CheckerboardPage() {
    BenchPage page = BlankPage();
    page.name = "checkerboard";
    for (int y = 0; y < kHeight; ++y)
        for (int x = (y & 1); x < kWidth; x += 2)
            page.mask[(static_cast<size_t>(x) + static_cast<size_t>(y) * kWidth) * 4 + 3] = 255;
    return page;
}

std::vector<BenchPage> Pages() {
    std::vector<BenchPage> pages{BlankPage()};
    const std::filesystem::path folder = std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "pages" / "bucket";
    for (const char* name : {"bucket_cat", "bucket_mandala", "bucket_geometric"}) {
        auto image = platform::DecodeImageFile(folder / (std::string(name) + ".png"));
        if (!image || image->width != kWidth || image->height != kHeight) {
            std::fprintf(stderr, "skipping %s: not a %d x %d page\n", name, kWidth, kHeight);
            continue;
        }
        BenchPage page{name, kWidth, kHeight, std::move(image->rgba)};
        for (uint8_t& b : page.mask) b = static_cast<float>(b) / 255.0f > 0.3f ? 255 : 0;
        pages.push_back(std::move(page));
    }
    pages.push_back(MazePage());
    pages.push_back(CheckerboardPage());
    return pages;
}

struct Target {
    std::string label;
    int x, y;
    int pixels;
};

// Seeds for the largest region and for the regions closest to 10 % and 0.1 % of the page.
std::vector<Target> Targets(const BenchPage& page) {
    if (page.name == "checkerboard") return {};  // labelled only
    FloodFillTools tools;
    tools.LabelRegions(page.mask, page.width, page.height);
    // One seed per region: the first pixel of each region in row order. Every region is painted
    // once with an opaque colour, so an unpainted pixel starts a region not met yet.
    std::vector<uint8_t> painted(page.mask.size(), 0);
    std::vector<Target> all;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (painted[(static_cast<size_t>(x) + static_cast<size_t>(y) * page.width) * 4 + 3]) continue;
            const FillResult r = tools.FillRegion(x, y, painted, Color32{1, 1, 1, 255}, SeedOnOutline::Fill);
            all.push_back({"", x, y, r.paintedPixels});
        }
    }
    std::vector<Target> picked;
    const double total = static_cast<double>(page.width) * page.height;
    auto closest = [&](double share) {
        return *std::min_element(all.begin(), all.end(), [&](const Target& a, const Target& b) {
            return std::abs(a.pixels - share * total) < std::abs(b.pixels - share * total);
        });
    };
    auto largest =
        *std::max_element(all.begin(), all.end(), [](const Target& a, const Target& b) { return a.pixels < b.pixels; });
    auto name = [&](const char* what, Target t) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s_%.2fpct", what, 100.0 * t.pixels / total);
        t.label = buf;
        return t;
    };
    picked.push_back(name("largest", largest));
    if (page.name != "blank" && page.name != "maze") {
        picked.push_back(name("near10", closest(0.10)));
        picked.push_back(name("near0.1", closest(0.001)));
    }
    return picked;
}

void RegisterAll() {
    static std::vector<BenchPage> pages = Pages();
    for (const BenchPage& page : pages) {
        const BenchPage* p = &page;
        benchmark::RegisterBenchmark(("LabelRegions/" + page.name).c_str(), [p](benchmark::State& state) {
            FloodFillTools tools;
            for (auto _ : state) {
                tools.LabelRegions(p->mask, p->width, p->height);
                benchmark::DoNotOptimize(tools.RegionCount());
            }
            state.counters["regions"] = tools.RegionCount();
        })->Unit(benchmark::kMillisecond);

        for (const Target& t : Targets(page)) {
            const std::string base = "Fill/" + page.name + "/" + t.label + "/";
            benchmark::RegisterBenchmark((base + "reference").c_str(), [p, t](benchmark::State& state) {
                std::vector<uint8_t> pixels(p->mask.size(), 0), lock;
                for (auto _ : state) {
                    ReferenceFill(*p, pixels, lock, t.x, t.y, Color32{255, 0, 0, 255});
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((base + "spans").c_str(), [p, t](benchmark::State& state) {
                std::vector<uint8_t> pixels(p->mask.size(), 0);
                FloodFillTools tools;
                const Tintwork::FillBuffers buffers{p->mask, pixels, p->width, p->height};
                for (auto _ : state) {
                    benchmark::DoNotOptimize(tools.FillSpans(t.x, t.y, buffers, Color32{255, 0, 0, 255}, SeedOnOutline::Fill));
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((base + "regions").c_str(), [p, t](benchmark::State& state) {
                std::vector<uint8_t> pixels(p->mask.size(), 0);
                FloodFillTools tools;
                tools.LabelRegions(p->mask, p->width, p->height);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(tools.FillRegion(t.x, t.y, pixels, Color32{255, 0, 0, 255}, SeedOnOutline::Fill));
                    benchmark::ClobberMemory();
                }
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return platform::bench::RunBenchmarks(argc, argv);
}
