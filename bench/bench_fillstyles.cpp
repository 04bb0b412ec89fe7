// The styled bucket fills on 1024 x 724 pages: every style over the whole blank page (the solid fill
// is the reference in the same run), and the shaped gradient of the largest region of real pages
// from resources/pages/bucket, through labelled regions as the bucket screen fills.
// Run with `make bench`; compare medians with --benchmark_repetitions=9.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "bucket/FillHistory.h"
#include "bucket/FillStyles.h"
#include "platform/core/resources.h"
#include "platform/media/codecs.h"

namespace {

using platform::Color32;
using Tintwork::FillStyle;
using Tintwork::FillStyles;
using Tintwork::FloodFillTools;
using Tintwork::SeedOnOutline;

constexpr int kWidth = 1024;
constexpr int kHeight = 724;
constexpr Color32 kColour{200, 50, 90, 255};

struct Page {
    std::string name;
    std::vector<uint8_t> mask;
    int seedX = 0, seedY = 0;
};

// The seed of the page's largest region.
void FindLargest(Page& page) {
    FloodFillTools tools;
    tools.LabelRegions(page.mask, kWidth, kHeight);
    std::vector<uint8_t> painted(page.mask.size(), 0);
    int best = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (painted[(static_cast<size_t>(x) + static_cast<size_t>(y) * kWidth) * 4 + 3]) continue;
            const int n = tools.FillRegion(x, y, painted, Color32{1, 1, 1, 255}, SeedOnOutline::Fill).paintedPixels;
            if (n > best) best = n, page.seedX = x, page.seedY = y;
        }
}

void Register(const std::string& label, const Page* page, FillStyle style) {
    benchmark::RegisterBenchmark(label.c_str(), [page, style](benchmark::State& state) {
        std::vector<uint8_t> pixels(page->mask.size(), 255);
        FloodFillTools tools;
        tools.LabelRegions(page->mask, kWidth, kHeight);
        const Tintwork::FillBuffers buffers{page->mask, pixels, kWidth, kHeight};
        int painted = 0;
        for (auto _ : state) {
            painted = FillStyles::Fill(tools, buffers, page->seedX, page->seedY, kColour, style, SeedOnOutline::DoNothing)
                          .painted.paintedPixels;
            benchmark::ClobberMemory();
        }
        state.counters["pixels"] = painted;
        // What the undo steps keep, against the page's 2.9 MB: the fill on a white page, then the same
        // look in another colour over it (whose old colours are the first fill's).
        Tintwork::FillHistory history;
        tools.SetRecorder(&history);
        std::fill(pixels.begin(), pixels.end(), uint8_t{255});
        FillStyles::Fill(tools, buffers, page->seedX, page->seedY, kColour, style, SeedOnOutline::DoNothing);
        state.counters["undo_kB"] = static_cast<double>(history.Bytes()) / 1024.0;
        FillStyles::Fill(tools, buffers, page->seedX, page->seedY, Color32{1, 2, 3, 255}, style, SeedOnOutline::DoNothing);
        state.counters["undo2_kB"] = static_cast<double>(history.Bytes()) / 1024.0 - state.counters["undo_kB"];
    })->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
    platform::Resources::SetRoot(HUEBLOOM_RESOURCES_DIR);
    static std::vector<Page> pages;
    pages.push_back({"blank", std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0), kWidth / 3, kHeight / 3});
    const std::filesystem::path folder = std::filesystem::path(HUEBLOOM_RESOURCES_DIR) / "pages" / "bucket";
    for (const char* name : {"bucket_cat", "bucket_mandala", "bucket_garden"}) {
        auto image = platform::DecodeImageFile(folder / (std::string(name) + ".png"));
        if (!image || image->width != kWidth || image->height != kHeight) {
            std::fprintf(stderr, "skipping %s: not a %d x %d page\n", name, kWidth, kHeight);
            continue;
        }
        Page page{name, std::move(image->rgba)};
        for (uint8_t& b : page.mask) b = static_cast<float>(b) / 255.0f > 0.3f ? 255 : 0;
        FindLargest(page);
        pages.push_back(std::move(page));
    }
    for (const char* style : {"solid", "linear", "radial", "shaped", "texture:dots", "texture:stars", "glitter"}) {
        Register(std::string("WholePage/") + style, &pages[0], *FillStyle::FromName(style, 7));
    }
    for (size_t i = 1; i < pages.size(); ++i) {
        Register("LargestRegion/" + pages[i].name + "/solid", &pages[i], {});
        Register("LargestRegion/" + pages[i].name + "/shaped", &pages[i], *FillStyle::FromName("shaped"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return platform::bench::RunBenchmarks(argc, argv);
}
