// The undo steps and the colour-by-number helper: a bucket fill of the whole 1024 x 724 page with its
// step recorded, and its undo; and one frame of a long-press drag on the 32 x 32 balloon with the
// helper on (the cell painted, then the overlay rebuilt: numbers, tints and progress). Run with
// `make bench`; the goal for the drag frame with the helper is 2 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bucket/FillHistory.h"
#include "bucket/FloodFillTools.h"
#include "pixel/NumberOverlay.h"
#include "pixel/PixelTestSupport.h"

namespace {

void BM_WholePageFillWithItsStep(benchmark::State& state) {
    const int w = 1024, h = 724;
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h * 4, 0), pixels(mask.size(), 255);
    Tintwork::FloodFillTools tools;
    tools.LabelRegions(mask, w, h);
    Tintwork::FillHistory history;
    tools.SetRecorder(&history);
    uint8_t shade = 0;
    for (auto _ : state) {
        tools.FillRegion(5, 5, pixels, {shade++, 40, 90, 255}, Tintwork::SeedOnOutline::Fill);
        benchmark::DoNotOptimize(history.Undo(pixels, w));
        history.Clear();
    }
    tools.FillRegion(5, 5, pixels, {1, 2, 3, 255}, Tintwork::SeedOnOutline::Fill);
    state.counters["step_bytes"] = static_cast<double>(history.Bytes());
}
BENCHMARK(BM_WholePageFillWithItsStep)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 runs the whole frame (input, update, drawing) with the helper on, 0 with it off;
// 2 only paints and rebuilds the overlay.
void BM_DragFrameWithTheNumberHelper(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::path("/dev/shm") / ("huebloom-bench-numbers-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    {
        huebloom::testing::PixelOptions o;
        o.dataDir = data;
        o.picture = 21;  // the balloon, 32 x 32
        huebloom::testing::PixelApp app(o);
        platform::StoredSettings::SetInt(huebloom::NumberOverlay::kSettingKey, state.range(0) != 0 ? 1 : 0);
        app.Open();
        app.app->Step();
        auto* overlay = huebloom::GlobalVariables::FindObjectWithComponent<huebloom::NumberOverlay>("NumberOverlay");
        huebloom::PixelPaint* paint = app.Paint();
        std::vector<platform::Vector2> path;
        for (int x = 0; x < 32; ++x) path.push_back(app.CellOnScreen(x, (x * 5) % 32));
        size_t i = 0;
        for (auto _ : state) {
            const platform::Vector2 p = path[i++ % path.size()];
            paint->paintColor = i % 2 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 0, 1, 1};
            paint->WhileMousePressed(p.x, p.y);
            if (state.range(0) == 2) overlay->Refresh();
            else app.app->Step();
        }
        state.counters["numbered_cells"] = overlay->NumberedCells();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_DragFrameWithTheNumberHelper)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
