// Rendering costs on the software renderer at 1280 x 720 under SDL's dummy video driver:
// building the draw list for 20,000 short two-vertex lines (the Splash drips), whole frames of them
// including SDL's drawing, and uploading a 1024 x 724 texture per frame whole or as a dirty
// rectangle. Run: SDL_VIDEODRIVER=dummy build/bench_render
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench_support.h"
#include "platform/render/render.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

struct LineScene {
    explicit LineScene(int lines, int caps) {
        SceneObject* cam = CreateObject("Camera");
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 5;
        auto material = Material::Load("Materials/LineMaterial");
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.5f, 4.5f), drop(0.2f, 1.3f), w(0.02f, 0.08f);
        SceneObject* area = CreateObject("Drawing Area");
        for (int i = 0; i < lines; ++i) {
            SceneObject* o = CreateObject("PaintLine", area);
            auto* l = o->AddComponent<LineRenderer>();
            Vector3 p{x(rng), y(rng), 0};
            float d = drop(rng);
            l->positions = {p, {p.x, p.y - d, 0}};
            ends.push_back({p.y, d});
            l->SetWidth(w(rng), 0.01f);
            l->numCapVertices = caps;
            l->material = material;
            l->SetColors({0.9f, 0.2f, 0.4f, 1}, {0.9f, 0.2f, 0.4f, 1});
            drips.push_back(l);
        }
    }
    // Every drip moves every frame, as the animation does (its end slides between the start and the
    // drop): each line is re-tessellated every frame.
    void Animate(int frame) {
        float f = 0.5f + 0.5f * static_cast<float>((frame % 20)) / 20.0f;
        for (size_t i = 0; i < drips.size(); ++i) drips[i]->positions[1].y = ends[i].x - ends[i].y * f;
    }
    std::vector<LineRenderer*> drips;
    std::vector<Vector2> ends;  // start y, drop
};

void BM_BuildDrawList20kLines(benchmark::State& state) {
    testing::HeadlessApp app;
    LineScene scene(20000, static_cast<int>(state.range(0)));
    DrawList list;
    std::vector<ClearCommand> clears;
    const bool animated = state.range(1) != 0;
    int frame = 0;
    FrameStats stats;
    for (auto _ : state) {
        if (animated) scene.Animate(frame++);
        stats = SceneRenderer::BuildFrame(list, clears);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["batches"] = static_cast<double>(stats.batches);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}
// Arguments: cap vertices, and whether every line changes every frame (1) or stays still (0).
BENCHMARK(BM_BuildDrawList20kLines)
    ->ArgNames({"caps", "animated"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_FullFrame20kLines(benchmark::State& state) {
    testing::HeadlessApp app;
    LineScene scene(20000, static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        scene.Animate(frame++);
        app.Step();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame20kLines)->ArgName("caps")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TextureUpload1024x724(benchmark::State& state) {
    testing::HeadlessApp app;
    Texture2D tex(1024, 724);
    tex.Apply();
    const bool whole = state.range(0) == 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (whole) {
            tex.EditRawTextureData()[0] = static_cast<uint8_t>(frame);
        } else {
            // A 128 x 128 patch, as one fill of a small region changes.
            int x0 = (frame * 37) % (1024 - 128), y0 = (frame * 53) % (724 - 128);
            tex.SetPixel32(x0, y0, {static_cast<uint8_t>(frame), 0, 0, 255});
            tex.SetPixel32(x0 + 127, y0 + 127, {0, static_cast<uint8_t>(frame), 0, 255});
        }
        tex.Apply();
    }
    state.SetLabel(whole ? "whole texture" : "128x128 dirty rectangle");
}
BENCHMARK(BM_TextureUpload1024x724)->ArgName("dirtyRect")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform

HUEBLOOM_BENCHMARK_MAIN();
