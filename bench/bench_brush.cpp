// The brush canvas' costs on this machine (headless app, software renderer, a tmpfs data folder):
// painting frames of 120 Hz input (two points a frame) with the largest sizes of the brushes,
// converting and uploading only the tiles touched; undo and redo of a line that covered the whole
// page; handing a save to the worker (the only part on the frame) and the worker's own write;
// opening a saved page; and the peak resident memory with 50 undo steps held. Run with `make bench`.
// The painting frame is also measured with the largest brush turned 8 ways (beside the same brush
// unmirrored). Budgets: 4 ms a painting frame (mirrored too), 10 ms an undo or redo, 2 ms a save hand-off, 60 ms an open,
// 200 MB resident.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/testing/headless_app.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "platform/ui/register.h"

namespace {

using platform::BrushKind;
using platform::BrushPageCanvas;

std::filesystem::path TmpfsFolder() {
    std::string tmpl = "/dev/shm/huebloom-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value) return value;
    }
    return 0;
}

// A canvas on the balloons page in its own headless app, as the brush screen holds it.
struct Page {
    Page() : data(TmpfsFolder()) {
        platform::RegisterPlatformComponents();
        platform::RegisterBrushCanvasComponents();
        if (auto page = platform::FindPage("pages/brush/pages.json", "brush_balloons")) platform::PageSelection::Select(*page);
        platform::testing::HeadlessOptions o;
        o.dataDir = data;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        Open();
    }
    ~Page() {
        app.reset();
        std::filesystem::remove_all(data);
    }
    void Open() {
        holder = platform::CreateObject("Page");
        canvas = holder->AddComponent<BrushPageCanvas>();
        tool = holder->AddComponent<platform::BrushConfiguration>();
        app->Step();
    }
    void Close() {
        platform::Destroy(holder);
        app->Step();
    }
    void Use(BrushKind kind, float radius) {
        tool->SetBrush(kind);
        tool->size = radius;
        tool->color = {0.2f, 0.5f, 0.9f, 1};
    }
    static platform::Vector3 World(float x, float y) {
        return {x - BrushPageCanvas::kWidth / 2.f, y - BrushPageCanvas::kHeight / 2.f, 0};
    }
    // Rows across the whole page, one point every 40 pixels.
    void CoverWholePage() {
        Use(BrushKind::PaintBrush, 60);
        canvas->BeginLine(*tool, 0, World(0, 0));
        bool right = true;
        for (float y = 0; y <= BrushPageCanvas::kHeight; y += 70, right = !right)
            for (float x = 0; x <= BrushPageCanvas::kWidth; x += 40)
                canvas->ContinueLine(0, World(right ? x : BrushPageCanvas::kWidth - x, y), platform::EdgeCheck::On);
        canvas->EndLine(0, World(0, BrushPageCanvas::kHeight));
        canvas->FinishSaves();
        canvas->Present();
    }

    std::filesystem::path data;
    std::unique_ptr<platform::testing::HeadlessApp> app;
    platform::SceneObject* holder = nullptr;
    BrushPageCanvas* canvas = nullptr;
    platform::BrushConfiguration* tool = nullptr;
};

// One frame of 120 Hz input: two points along a circle 20 px apart each, then the conversion and
// upload of the tiles they touched.
void BM_PaintFrame(benchmark::State& state) {
    Page page;
    const auto kind = static_cast<BrushKind>(state.range(0));
    page.Use(kind, platform::PresetOf(kind).maxRadius);
    state.SetLabel(platform::BrushKindName(kind) + std::string(" r=") +
                   std::to_string(static_cast<int>(platform::PresetOf(kind).maxRadius)));
    float angle = 0;
    auto point = [&angle] { return Page::World(1024 + 500 * std::cos(angle), 724 + 500 * std::sin(angle)); };
    page.canvas->BeginLine(*page.tool, 0, point());
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            angle += 0.04f;
            page.canvas->ContinueLine(0, point(), platform::EdgeCheck::On);
        }
        page.canvas->Present();
    }
    page.canvas->EndLine(0, point());
}
BENCHMARK(BM_PaintFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallMs() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The same painting frames with the largest brush turned 8 ways about the page centre, beside the
// frames of the same brush without a mirror, interleaved line by line in one run (the reference):
// counters give each in ms of the main thread's CPU time and their ratio, and the frames' wall time
// (the dabs and the conversion of a mirrored frame's tiles are spread over threads, whose work the
// main thread's CPU time leaves out) and the CPU time of all the process' threads, waiting included.
void BM_PaintFrameTurned8Ways(benchmark::State& state) {
    Page page;
    BrushKind largest = BrushKind::Pencil;
    for (int k = 0; k <= 6; ++k) {
        const auto kind = static_cast<BrushKind>(k);
        if (kind != BrushKind::Eraser && platform::PresetOf(kind).maxRadius > platform::PresetOf(largest).maxRadius)
            largest = kind;
    }
    page.Use(largest, platform::PresetOf(largest).maxRadius);
    state.SetLabel(platform::BrushKindName(largest) + std::string(" r=") +
                   std::to_string(static_cast<int>(platform::PresetOf(largest).maxRadius)));
    constexpr int kFramesPerLine = 24;
    float angle = 0;
    auto point = [&angle] { return Page::World(1024 + 500 * std::cos(angle), 724 + 500 * std::sin(angle)); };
    struct Times {
        double cpu = 0, wall = 0, all = 0;
    };
    auto line = [&](platform::MirrorMode mirror) {
        page.canvas->BeginLine(*page.tool, 0, point(), mirror);
        page.canvas->Present();
        const double t0 = ThreadCpuMs(), w0 = WallMs(), a0 = ProcessCpuMs();
        for (int f = 0; f < kFramesPerLine; ++f) {
            for (int i = 0; i < 2; ++i) {
                angle += 0.04f;
                page.canvas->ContinueLine(0, point(), platform::EdgeCheck::On);
            }
            page.canvas->Present();
        }
        const Times t{(ThreadCpuMs() - t0) / kFramesPerLine, (WallMs() - w0) / kFramesPerLine,
                      (ProcessCpuMs() - a0) / kFramesPerLine};
        page.canvas->EndLine(0, point());
        page.canvas->Present();
        return t;
    };
    Times turned, plain;
    int lines = 0;
    for (auto _ : state) {
        const Times p = line({}), t = line({platform::MirrorKind::Rotational, 8});
        plain.cpu += p.cpu;
        plain.wall += p.wall;
        turned.cpu += t.cpu;
        turned.wall += t.wall;
        plain.all += p.all;
        turned.all += t.all;
        ++lines;
        state.SetIterationTime(t.wall / 1e3);
    }
    state.counters["turned_ms"] = turned.cpu / lines;
    state.counters["plain_ms"] = plain.cpu / lines;
    state.counters["ratio"] = plain.cpu > 0 ? turned.cpu / plain.cpu : 0;
    state.counters["turned_wall_ms"] = turned.wall / lines;
    state.counters["plain_wall_ms"] = plain.wall / lines;
    state.counters["peak_RSS_MB"] = static_cast<double>(PeakResidentKb()) / 1024.0;
    state.counters["turned_all_threads_ms"] = turned.all / lines;
    state.counters["plain_all_threads_ms"] = plain.all / lines;
    state.counters["wall_ratio"] = plain.wall > 0 ? turned.wall / plain.wall : 0;
}
BENCHMARK(BM_PaintFrameTurned8Ways)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UndoWholePageLine(benchmark::State& state) {
    Page page;
    page.CoverWholePage();
    for (auto _ : state) {
        page.canvas->Undo();
        page.canvas->Present();
        state.PauseTiming();
        page.canvas->FinishSaves();
        page.canvas->Redo();
        page.canvas->Present();
        page.canvas->FinishSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoWholePageLine)->Unit(benchmark::kMillisecond);

void BM_RedoWholePageLine(benchmark::State& state) {
    Page page;
    page.CoverWholePage();
    for (auto _ : state) {
        state.PauseTiming();
        page.canvas->Undo();
        page.canvas->Present();
        page.canvas->FinishSaves();
        state.ResumeTiming();
        page.canvas->Redo();
        page.canvas->Present();
        state.PauseTiming();
        page.canvas->FinishSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedoWholePageLine)->Unit(benchmark::kMillisecond);

// What a save costs the frame: the copy of the shown page into the worker's buffer.
void BM_SaveHandOff(benchmark::State& state) {
    Page page;
    page.CoverWholePage();
    for (auto _ : state) {
        page.canvas->SavePage();
        state.PauseTiming();
        page.canvas->FinishSaves();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveHandOff)->Unit(benchmark::kMillisecond);

// The worker's part: JPEG of the page, the icon, two atomic writes (tmpfs).
void BM_SaveWrite(benchmark::State& state) {
    Page page;
    page.CoverWholePage();
    for (auto _ : state) {
        page.canvas->SavePage();
        page.canvas->FinishSaves();
    }
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

// Opening a page whose save exists: read, decode, tiles, conversion and upload.
void BM_OpenSavedPage(benchmark::State& state) {
    Page page;
    page.CoverWholePage();
    for (auto _ : state) {
        state.PauseTiming();
        page.Close();
        state.ResumeTiming();
        page.Open();
    }
}
BENCHMARK(BM_OpenSavedPage)->Unit(benchmark::kMillisecond);

// Fifty lines across the page, each its own undo step (the history keeps at most 64 MB of them).
void BM_FiftyUndoStepsPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Page page;
        page.Use(BrushKind::PaintBrush, 60);
        for (int line = 0; line < 50; ++line) {
            const float y = static_cast<float>(40 + line * 27);
            page.canvas->BeginLine(*page.tool, 0, Page::World(0, y));
            for (float x = 0; x <= BrushPageCanvas::kWidth; x += 40)
                page.canvas->ContinueLine(0, Page::World(x, y + 300 * std::sin(x / 300)), platform::EdgeCheck::On);
            page.canvas->EndLine(0, Page::World(BrushPageCanvas::kWidth, y));
            page.canvas->Present();
        }
        page.canvas->FinishSaves();
        state.counters["undo_steps"] = static_cast<double>(page.canvas->History().UndoCount());
        state.counters["history_MB"] = static_cast<double>(page.canvas->History().Bytes()) / (1 << 20);
        state.counters["peak_RSS_MB"] = static_cast<double>(PeakResidentKb()) / 1024.0;
    }
}
BENCHMARK(BM_FiftyUndoStepsPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
