// What watching a picture again costs. Recording: the main-thread time one fill of 120,000 pixels
// (or one frame of painted cells) adds to record itself, the fill's own writes taken off, beside the
// undo history's own recording of the same fill, which every fill already pays; and what a brush
// line's end costs the frame with the record on, beside the canvas' own line end (its undo step
// and the hand-over of its save). Replay: the CPU time of a frame of the bucket and
// pixel screens with the replay popup playing a 300-step record at x16 (every frame shows new steps), and of the brush screen
// playing a record of 200 lines painted through its canvas, beside the same screen's
// frame without the popup and with it paused, at 2400 x 1080 in SDL's software renderer (headless). Counters: the median of five
// rounds and the ratio to the reference in the same run. The software renderer draws a frame only
// where it differs from the last one, so the screen and the paused popup, at rest, cost little more
// than comparing their frames, and the ratio of the replay to them is large.
// Run with `make bench` (or build/bench_replay).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bench_support.h"
#include "brush/BrushReplay.h"
#include "brush/BrushTestSupport.h"
#include "bucket/BucketHistory.h"
#include "bucket/BucketReplay.h"
#include "bucket/BucketTestSupport.h"
#include "pixel/PixelReplay.h"
#include "pixel/PixelTestSupport.h"
#include "shell/ReplayPopUp.h"

namespace huebloom {
namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kWidth = 1024, kHeight = 724;

// A fill of a large region: 300 rows, one span of 400 pixels each, written as the fill tool writes.
void OneFill(Tintwork::FillRecorder& recorder, std::vector<uint8_t>& layer, uint8_t shade, bool styled = false) {
    const platform::Color32 colour{shade, 90, 200, 255};
    recorder.BeginFill(colour);
    if (styled) recorder.StyleOfFill("texture", "{}");
    for (uint32_t row = 200; row < 500; ++row) {
        const uint32_t first = row * kWidth + 300;
        recorder.BeforeSpan(first, 400, layer);
        for (uint32_t k = 0; k < 400; ++k) std::memcpy(&layer[(first + k) * 4], &colour.r, 4);
    }
    recorder.EndFill();
}

// The fill's own writes, which both recorders' timings include and which are taken off them.
class NoRecorder : public Tintwork::FillRecorder {
public:
    void BeginFill(platform::Color32) override {}
    void BeforeSpan(uint32_t, uint32_t, std::span<const uint8_t>) override {}
    void EndFill() override {}
};

// Seconds per call of `run`, the median of five rounds of `calls` calls.
double PerCall(const std::function<void(int)>& run, int calls) {
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
        const double t0 = ThreadCpuSeconds();
        for (int i = 0; i < calls; ++i) run(i);
        rounds.push_back((ThreadCpuSeconds() - t0) / calls);
    }
    return Median(rounds);
}

// Argument 0: a solid fill; 1: a fill with a style, whose every pixel is read back.
void BM_RecordFillStep(benchmark::State& state) {
    std::vector<uint8_t> layer(static_cast<size_t>(kWidth) * kHeight * 4, 255);
    double replay = 0, history = 0;
    state.SetLabel(state.range(0) ? "styled" : "solid");
    for (auto _ : state) {
        BucketReplay recorder(nullptr);
        recorder.Session().Open("Saves/bench.jpg", kWidth, kHeight, {});
        Tintwork::FillHistory reference;
        NoRecorder none;
        const double bare = PerCall([&](int i) { OneFill(none, layer, static_cast<uint8_t>(i)); }, 200);
        replay = PerCall([&](int i) { OneFill(recorder, layer, static_cast<uint8_t>(i), state.range(0) != 0); }, 200) - bare;
        history = PerCall([&](int i) { OneFill(reference, layer, static_cast<uint8_t>(i)); }, 200) - bare;
        state.SetIterationTime(replay);
    }
    state.counters["record_us"] = replay * 1e6;
    state.counters["history_us"] = history * 1e6;
    state.counters["ratio"] = replay / std::max(history, 1e-12);
}
BENCHMARK(BM_RecordFillStep)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_RecordCellFrame(benchmark::State& state) {
    double replay = 0, history = 0;
    for (auto _ : state) {
        PixelReplay recorder;
        recorder.Session().Open("Saves/bench.json", 64, 64, {});
        PixelHistory reference;
        // A frame of a fast drag: eight cells, then the frame's step.
        replay = PerCall(
            [&](int i) {
                for (int k = 0; k < 8; ++k) recorder.Cell((i + k) % 64, i % 64, 64, {uint8_t(i), 1, 2, 255});
                recorder.Flush();
            },
            2000);
        history = PerCall(
            [&](int i) {
                reference.BeginStep();
                for (int k = 0; k < 8; ++k) reference.Record((i + k) % 64, i % 64, {255, 255, 255, 255}, {uint8_t(i), 1, 2, 255});
                reference.EndStep();
            },
            2000);
        state.SetIterationTime(replay);
    }
    state.counters["record_us"] = replay * 1e6;
    state.counters["history_us"] = history * 1e6;
    state.counters["ratio"] = replay / std::max(history, 1e-12);
}
BENCHMARK(BM_RecordCellFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// 300 fills of random rectangles of the page.
ReplayRecord ThreeHundredSteps(int width, int height) {
    ReplayRecord r;
    r.width = width;
    r.height = height;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), c(0, 255);
    for (int i = 0; i < 300; ++i) {
        ReplayStep s;
        const int x0 = x(rng), y0 = y(rng), w = std::min(width - x0, 1 + x(rng) / 4), h = std::min(height - y0, 1 + y(rng) / 4);
        const platform::Color32 colour{uint8_t(c(rng)), uint8_t(c(rng)), uint8_t(c(rng)), 255};
        for (int row = y0; row < y0 + h; ++row) s.runs.push_back({uint32_t(row * width + x0), uint32_t(w), colour});
        r.steps.push_back(std::move(s));
    }
    return r;
}

// Frames of `step` without, then with, the popup playing; ms per frame.
void MeasureReplay(benchmark::State& state, const std::function<void()>& step, const ReplayRecord& record) {
    std::vector<double> plain, paused, playing;
    for (auto _ : state) {
        for (int r = 0; r < 5; ++r) {
            const double t0 = ThreadCpuSeconds();
            for (int f = 0; f < 20; ++f) step();
            plain.push_back(1000 * (ThreadCpuSeconds() - t0) / 20);
        }
        ReplayPopUp::Show(record, nullptr);
        for (int f = 0; f < 3; ++f) step();
        ReplayPopUp* popUp = ReplayPopUp::Instance.Get();
        if (!popUp) {
            state.SkipWithError("the replay popup did not open");
            return;
        }
        popUp->SetSpeed(16);
        popUp->TogglePlay();
        for (int r = 0; r < 5; ++r) {
            const double t0 = ThreadCpuSeconds();
            for (int f = 0; f < 20; ++f) step();
            paused.push_back(1000 * (ThreadCpuSeconds() - t0) / 20);
        }
        popUp->TogglePlay();
        for (int r = 0; r < 5; ++r) {
            const double t0 = ThreadCpuSeconds();
            for (int f = 0; f < 20; ++f) {
                if (!popUp->Playing()) popUp->TogglePlay();
                step();
            }
            playing.push_back(1000 * (ThreadCpuSeconds() - t0) / 20);
        }
        state.SetIterationTime(Median(playing) / 1000);
    }
    state.counters["replay_ms"] = Median(playing);
    state.counters["screen_ms"] = Median(plain);
    state.counters["paused_ms"] = Median(paused);
    state.counters["fps"] = 1000 / std::max(Median(playing), 1e-9);
    // Against the paused popup: what playing adds to a popup's own drawing over the screen.
    state.counters["ratio"] = Median(playing) / std::max(Median(paused), 1e-9);
}

// A screen's options at 2400 x 1080, with the game controller that opens popups.
template <class Options>
Options Wide() {
    Options o;
    o.width = 2400;
    o.height = 1080;
    o.withGameController = true;
    return o;
}

void BM_ReplayFrameBucket(benchmark::State& state) {
    const auto o = Wide<testing::BucketOptions>();
    testing::BucketApp b(o);
    b.LoadBucket();
    b.app->RunFor(1.0f);
    MeasureReplay(
        state, [&] { b.app->Step(); }, ThreeHundredSteps(PaintSetUp::kPageWidth, PaintSetUp::kPageHeight));
}
BENCHMARK(BM_ReplayFrameBucket)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReplayFramePixel(benchmark::State& state) {
    const auto o = Wide<testing::PixelOptions>();
    testing::PixelApp p(o);
    p.Open();
    p.app->RunFor(1.0f);
    MeasureReplay(
        state, [&] { p.app->Step(); }, ThreeHundredSteps(p.Paint()->width, p.Paint()->height));
}
BENCHMARK(BM_ReplayFramePixel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A line of a random direction across the page, painted through the canvas as its input would; the
// line's end, where it goes, is left to the caller.
platform::Vector3 PaintLine(platform::BrushPageCanvas& canvas, const platform::BrushConfiguration& tool, int line,
                            std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-900, 900), y(-600, 600);
    const auto world = [&](float px, float py) { return canvas.Owner()->transform.TransformPoint({px, py, 0}); };
    const float x0 = x(rng), y0 = y(rng), x1 = x(rng), y1 = y(rng);
    canvas.BeginLine(tool, line, world(x0, y0));
    for (int k = 1; k < 12; ++k) {
        const float t = static_cast<float>(k) / 12;
        canvas.ContinueLine(line, world(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t), platform::EdgeCheck::On);
    }
    return world(x1, y1);
}

// The brush screen open on its page, or the benchmark skipped.
bool BrushOpened(benchmark::State& state, testing::BrushApp& b) {
    b.Load();
    if (b.Canvas() && b.Tool()) return true;
    state.SkipWithError("the brush screen did not open");
    return false;
}

// The frame's share of a line's end: the record's own (the copy of the tiles the line touched),
// beside the canvas' own line end without the record (its undo step and the hand-over of its save),
// each after the last line's save is done, so that every end hands a save over.
void BM_RecordLineEnd(benchmark::State& state) {
    testing::BrushApp b(testing::BrushOptions{});
    if (!BrushOpened(state, b)) return;
    platform::BrushPageCanvas* canvas = b.Canvas();
    const platform::BrushConfiguration* tool = b.Tool();
    std::mt19937 rng(3);
    std::vector<double> heard, own;
    for (auto _ : state) {
        for (int line = 0; line < 60; ++line) {
            const bool recording = line % 2 == 0;
            if (recording) {
                RegisterBrushReplay();
                platform::BrushPageCanvas::SetChangeListener([&](platform::BrushPageCanvas& c, auto change, auto tiles) {
                    const double t0 = ThreadCpuSeconds();
                    BrushReplay::Shared().Heard(c, change, tiles);
                    heard.push_back(ThreadCpuSeconds() - t0);
                });
            } else {
                platform::BrushPageCanvas::SetChangeListener({});
                platform::BrushPageCanvas::SetSaveCompanionMaker({});
            }
            const platform::Vector3 end = PaintLine(*canvas, *tool, line, rng);
            const double t0 = ThreadCpuSeconds();
            canvas->EndLine(line, end);
            if (!recording) own.push_back(ThreadCpuSeconds() - t0);
            canvas->FinishSaves(std::chrono::minutes(1));
        }
        state.SetIterationTime(Median(heard));
    }
    RegisterBrushReplay();
    const std::optional<ReplayRecord> record = BrushReplay::Shared().Current();
    state.counters["steps"] = record ? static_cast<double>(record->steps.size()) : 0;
    state.counters["record_us"] = Median(heard) * 1e6;
    state.counters["record_max_us"] = heard.empty() ? 0 : *std::max_element(heard.begin(), heard.end()) * 1e6;
    state.counters["line_end_us"] = Median(own) * 1e6;
    state.counters["ratio"] = Median(heard) / std::max(Median(own), 1e-12);
}
BENCHMARK(BM_RecordLineEnd)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// 200 lines of random directions across the page, recorded as the brush screen records them.
void BM_ReplayFrameBrush(benchmark::State& state) {
    const auto o = Wide<testing::BrushOptions>();
    testing::BrushApp b(o);
    if (!BrushOpened(state, b)) return;
    platform::BrushPageCanvas* canvas = b.Canvas();
    const platform::BrushConfiguration* tool = b.Tool();
    std::mt19937 rng(9);
    for (int line = 0; line < 200; ++line) {
        canvas->EndLine(line, PaintLine(*canvas, *tool, line, rng));
    }
    ReplayRecord record = BrushReplay::Shared().Current().value_or(ReplayRecord{});
    state.counters["steps"] = static_cast<double>(record.steps.size());
    b.app->RunFor(1.0f);
    MeasureReplay(
        state, [&] { b.app->Step(); }, record);
}
BENCHMARK(BM_ReplayFrameBrush)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace huebloom

HUEBLOOM_BENCHMARK_MAIN()
