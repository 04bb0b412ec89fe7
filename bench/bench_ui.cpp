// User-interface costs on the software renderer at 1280 x 720 under SDL's dummy video driver:
// 1,000 images on an overlay layer (a 40 x 25 grid of 32 x 28 pixel icons sharing one sprite),
// first the CPU time to lay the tree out and build its draw list, still and with every image's fill
// changing each frame, then whole frames including SDL's drawing (reported as frames per second).
// Run: SDL_VIDEODRIVER=dummy build/bench_ui  (medians over repetitions are printed)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_support.h"
#include "platform/render/scenerenderer.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

struct ImageGrid {
    explicit ImageGrid(FilterMode filter = FilterMode::Bilinear) {
        SceneObject* canvas = CreateObject("Canvas");
        layer = canvas->AddComponent<UiLayer>();
        // A soft round icon with transparent corners, as the app's buttons have.
        texture = std::make_shared<Texture2D>(64, 64);
        texture->filterMode = filter;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
                const float a = std::clamp((1.0f - (dx * dx + dy * dy)) * 4, 0.0f, 1.0f);
                texture->SetPixel32(
                    x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 200, static_cast<uint8_t>(a * 255)});
            }
        texture->Apply();
        auto sprite = Sprite::Create(texture);
        for (int i = 0; i < 1000; ++i) {
            SceneObject* o = CreateObject("Icon", canvas);
            UiRect& r = o->AddRect();
            r.anchorMin = r.anchorMax = r.pivot = Vector2(0, 0);
            r.anchoredPosition = Vector2(static_cast<float>(i % 40) * 32, static_cast<float>(i / 40) * 28 + 10);
            r.sizeDelta = Vector2(30, 26);
            auto* img = o->AddComponent<Image>();
            img->SetSprite(sprite);
            images.push_back(img);
        }
    }
    void AnimateFill(int frame) {
        for (size_t i = 0; i < images.size(); ++i) {
            images[i]->type = ImageType::Filled;
            images[i]->fillMethod = FillMethod::Radial360;
            images[i]->fillAmount = static_cast<float>((frame + static_cast<int>(i)) % 60) / 60.0f;
        }
    }
    UiLayer* layer = nullptr;
    std::shared_ptr<Texture2D> texture;
    std::vector<Image*> images;
};

// Laying out the tree and turning it into the frame's draw list (the whole frame build, cameras
// included, as the draw phase does it); arg 1 animates every image's radial fill.
void BM_BuildDrawList1000Images(benchmark::State& state) {
    testing::HeadlessApp app;
    ImageGrid grid;
    const bool animated = state.range(0) != 0;
    app.Step(2);
    DrawList list;
    std::vector<ClearCommand> clears;
    int frame = 0;
    for (auto _ : state) {
        if (animated) grid.AnimateFill(frame++);
        UiLayer::LayoutAll();
        SceneRenderer::BuildFrame(list, clears);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["triangles"] = static_cast<double>(list.TriangleCount());
    state.counters["batches"] = static_cast<double>(list.Batches().size());
}
BENCHMARK(BM_BuildDrawList1000Images)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Whole frames of the app loop (input, events, layout, drawing with SDL, present). Args: animated
// fills, and point instead of bilinear sampling of the shrunk icon (SDL's scaled copy is cheaper).
void BM_Frame1000Images(benchmark::State& state) {
    testing::HeadlessApp app;
    ImageGrid grid(state.range(1) != 0 ? FilterMode::Point : FilterMode::Bilinear);
    const bool animated = state.range(0) != 0;
    app.Step(2);
    int frame = 0;
    for (auto _ : state) {
        if (animated) grid.AnimateFill(frame++);
        app.Step(1);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame1000Images)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The same loop with no UI at all: what clearing and presenting the 1280 x 720 frame costs alone.
void BM_FrameEmpty(benchmark::State& state) {
    testing::HeadlessApp app;
    app.Step(2);
    for (auto _ : state) app.Step(1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
}  // namespace platform

HUEBLOOM_BENCHMARK_MAIN();
