// Scene runtime costs: the per-frame overhead of idle components and the time to build a large
// layout. Run with `make bench`.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/testing/headless_app.h"

namespace {

using namespace platform;

class Idle : public Component {
public:
    float speed = 0;
    std::string label;
    Ref<SceneObject> target;
    static void Describe(Fields& f) {
        f.Field("speed", &Idle::speed).Field("label", &Idle::label).Field("target", &Idle::target);
    }
    void OnUpdate() override {}
};

testing::HeadlessApp& App() {
    static testing::HeadlessApp app;
    return app;
}

// The scene runtime's share of a frame (start, update, routines, tweens, late update, destruction)
// with 10,000 idle components, without drawing.
void BM_FrameOverhead10kIdleComponents(benchmark::State& state) {
    App();
    SceneObject* root = CreateObject("Root");
    for (int i = 0; i < 10000; ++i) CreateObject("o" + std::to_string(i), root)->AddComponent<Idle>();
    SceneRuntime& rt = App().Runtime();
    rt.RunStart();
    for (auto _ : state) {
        rt.RunStart();
        rt.RunUpdate();
        rt.RunRoutines();
        rt.RunTweens();
        rt.RunLateUpdate();
        rt.ProcessDestruction();
    }
    Destroy(root);
    rt.ProcessDestruction();
}
BENCHMARK(BM_FrameOverhead10kIdleComponents)->Unit(benchmark::kMillisecond);

Json MakeLayout(int objects) {
    Json roots = Json::array();
    const int perRoot = 20;
    for (int r = 0; r < objects / perRoot; ++r) {
        // A scene path starts at a root: every child points at the first child of its own root.
        const std::string first = "Root" + std::to_string(r) + "/Child0";
        Json children = Json::array();
        for (int c = 0; c < perRoot - 1; ++c)
            children.push_back({{"name", "Child" + std::to_string(c)},
                                {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                                {"components", {{{"type", "Idle"}, {"speed", c}, {"label", "x"}, {"target", first}}}}});
        roots.push_back({{"name", "Root" + std::to_string(r)}, {"components", {{{"type", "Idle"}}}}, {"children", children}});
    }
    return roots;
}

void BM_Build2000ObjectLayout(benchmark::State& state) {
    App();
    ComponentRegistry::Register<Idle>("Idle");
    Json layout = MakeLayout(2000);
    SceneRuntime& rt = App().Runtime();
    for (auto _ : state) {
        LoadContext ctx("bench.json");
        std::vector<std::unique_ptr<SceneObject>> built;
        for (const Json& d : layout) built.push_back(BuildObject(d, ctx));
        std::vector<SceneObject*> roots;
        for (auto& o : built) roots.push_back(o.get());
        ctx.Resolve(roots, LoadContext::Paths::FromSceneRoots);
        for (auto& o : built) rt.AddRoot(std::move(o), SceneRuntime::Deliver::Later);
        for (SceneObject* r : roots) rt.DeliverActivation(r);
        state.PauseTiming();
        for (SceneObject* r : roots) Destroy(r);
        rt.ProcessDestruction();
        rt.RunStart();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Build2000ObjectLayout)->Unit(benchmark::kMillisecond);

}  // namespace

HUEBLOOM_BENCHMARK_MAIN();
