/*
 * Turns fills, undos, redos and clears into ReplaySteps made of single-colour pixel runs and adds
 * them to the session. A fill is gathered between BeginFill and EndFill: spans are noted as they
 * are reported, and their colours are read only at the end, once they have been painted. The
 * recorder calls go to next_ first, whether or not a fill is open here. The hooks at the end find
 * the session through BucketHistory::Instance.
 */
#include "bucket/BucketReplay.h"

#include <cstring>
#include <tuple>

#include "bucket/BucketHistory.h"
#include "bucket/PaintSetUp.h"
#include "shell/ReplayHooks.h"

namespace huebloom {

void BucketReplay::BeginFill(platform::Color32 color) {
    if (next_) next_->BeginFill(color);
    color_ = color;
    spans_.clear();
    // Drops the view of the previous fill's buffer, so that a fill reporting no spans cannot read
    // through it.
    layer_ = {};
    open_ = true;
    style_.clear();
    params_.clear();
}

void BucketReplay::BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) {
    if (next_) next_->BeforeSpan(firstPixel, length, pixels);
    if (!open_ || length == 0) return;
    spans_.emplace_back(firstPixel, length);
    // A view, not a copy: the buffer still holds the old colours now and must stay in place until
    // EndFill reads the new ones.
    layer_ = pixels;
}

void BucketReplay::PaintedOver(std::span<const uint8_t> pixels, std::function<void(std::span<uint8_t>)> repaint,
                               size_t repaintBytes) {
    // The repaint function is moved on to next_; this record needs only the finished pixels.
    if (next_) next_->PaintedOver(pixels, std::move(repaint), repaintBytes);
    if (open_) layer_ = pixels;
}

void BucketReplay::StyleOfFill(std::string_view name, std::string_view params) {
    if (next_) next_->StyleOfFill(name, params);
    if (!open_) return;
    style_ = name;
    params_ = params;
}

void BucketReplay::EndFill() {
    if (next_) next_->EndFill();
    if (!open_) return;
    // Closing first means a second EndFill without a BeginFill adds no step.
    open_ = false;
    ReplayStep step;
    step.kind = ReplayStepKind::Fill;
    // Without a seed source the step keeps its default seed values.
    if (seed_) std::tie(step.seedX, step.seedY) = seed_();
    step.style = style_;
    step.params = params_;
    // An empty style means one solid colour, which allows the cheaper check of span ends; a styled
    // fill has its pixels read in full.
    step.runs = style_.empty() ? SolidRuns(spans_, layer_, color_) : RunsOf(spans_, layer_);
    session_.Add(std::move(step));
}

void BucketReplay::Changed(ReplayStepKind kind, const std::vector<std::pair<uint32_t, uint32_t>>& spans,
                           std::span<const uint8_t> pixels) {
    ReplayStep step;
    step.kind = kind;
    step.runs = RunsOf(spans, pixels);
    session_.Add(std::move(step));
}

void BucketReplay::Cleared(uint32_t pixelCount, platform::Color32 color) {
    ReplayStep step;
    step.kind = ReplayStepKind::Clear;
    step.runs.push_back({0, pixelCount, color});
    session_.Add(std::move(step));
}

std::vector<PaintRun> BucketReplay::SolidRuns(const std::vector<std::pair<uint32_t, uint32_t>>& spans,
                                              std::span<const uint8_t> pixels, platform::Color32 color) {
    // A solid fill writes its colour into every pixel of its spans: checking both ends of each span
    // catches a fill that painted otherwise without reading the whole region, and it is read whole then.
    const size_t count = pixels.size() / 4;
    // Compares four bytes starting at color.r, so it relies on Color32 having the same channel
    // order as the buffer. An index past the end counts as a mismatch.
    auto is = [&](size_t i) { return i < count && std::memcmp(pixels.data() + i * 4, &color.r, 4) == 0; };
    std::vector<PaintRun> runs;
    runs.reserve(spans.size());
    for (const auto& [first, length] : spans) {
        // An empty span has no last pixel; the end check would look at the pixel before it and
        // could force a needless full read.
        if (length == 0) continue;
        // One mismatch discards the runs gathered so far and rereads all spans, not just this one.
        if (!is(first) || !is(static_cast<size_t>(first) + length - 1)) return RunsOf(spans, pixels);
        runs.push_back({first, length, color});
    }
    return runs;
}

std::vector<PaintRun> BucketReplay::RunsOf(const std::vector<std::pair<uint32_t, uint32_t>>& spans,
                                           std::span<const uint8_t> pixels) {
    std::vector<PaintRun> runs;
    runs.reserve(spans.size());
    const uint8_t* bytes = pixels.data();
    const size_t count = pixels.size() / 4;
    auto word = [bytes](size_t i) {
        uint32_t w;
        std::memcpy(&w, bytes + i * 4, 4);
        return w;
    };
    for (const auto& [first, length] : spans) {
        // Testing first keeps count - first from wrapping. With 100 pixels, a span of 20 from 90
        // exceeds the 10 left and is skipped whole, not clipped.
        if (first >= count || length > count - first) continue;
        const size_t end = static_cast<size_t>(first) + length;
        size_t i = first;
        while (i < end) {
            // Whole pixels compared as words: a solid fill's span is one run, found in one pass.
            const uint32_t colour = word(i);
            // Pixels 5 to 9 holding A A B B B become the runs (5, 2, A) and (7, 3, B). Runs are
            // not joined across spans.
            size_t j = i + 1;
            while (j < end && word(j) == colour) ++j;
            PaintRun run{static_cast<uint32_t>(i), static_cast<uint32_t>(j - i), {}};
            // The colour is copied from the bytes, not from the word, so the machine's byte order
            // does not matter.
            std::memcpy(&run.color, bytes + i * 4, 4);
            runs.push_back(run);
            i = j;
        }
    }
    return runs;
}

namespace {

const ReplaySession* OpenSession() {
    BucketHistory* history = BucketHistory::Instance.Get();
    // Null both when no bucket screen exists and when its session is not open, so the two hooks
    // below need a single test.
    return history && history->Replay().Session().IsOpen() ? &history->Replay().Session() : nullptr;
}

}  // namespace

void RegisterBucketReplay() {
    ReplayHookEntry entry;
    entry.current = []() -> std::optional<ReplayRecord> {
        if (const ReplaySession* session = OpenSession()) return session->Record();
        return std::nullopt;
    };
    entry.hasSteps = [] {
        const ReplaySession* session = OpenSession();
        return session && session->StepCount() > 0;
    };
    ReplayHooks::UsePageCards(entry, PaintType::Bucket, []() -> const platform::PageConfiguration* {
        const PaintSetUp* screen = PaintSetUp::Instance.Get();
        // Points into the screen's own optional, so it must not be kept beyond that screen or its
        // selected page.
        return screen && screen->selectedPage ? &*screen->selectedPage : nullptr;
    });
    ReplayHooks::Register(PaintType::Bucket, std::move(entry));
}

}  // namespace huebloom
