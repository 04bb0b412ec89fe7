// What the bucket page's replay record hears: every fill the fill tool reports (passed on to the
// undo history as well), each undo and redo, and a clear, written as the pixels each changed to, so
// that any fill style records itself. It keeps no pixels of its own: a fill's colours are read
// from the colour layer once the fill has written them. Relies on FillRecorder, FillHistory and
// the shell's ReplaySession.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bucket/FillHistory.h"
#include "bucket/FloodFillTools.h"
#include "shell/ReplaySession.h"

namespace huebloom {

class BucketReplay : public Tintwork::FillRecorder {
public:
    explicit BucketReplay(Tintwork::FillRecorder* next) : next_(next) {}

    // Where the tap of the fill being recorded landed (page pixels), asked as each fill ends.
    void SetSeedSource(std::function<std::pair<int, int>()> seed) { seed_ = std::move(seed); }
    void BeginFill(platform::Color32 color) override;
    void BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) override;
    // A styled fill names its style for the record (empty: one solid colour, the one BeginFill reports).
    void StyleOfFill(std::string_view name, std::string_view params) override;
    // A styled fill: passed on to the undo history, and its pixels are read back as it ends.
    void PaintedOver(std::span<const uint8_t> pixels, std::function<void(std::span<uint8_t>)> repaint,
                     size_t repaintBytes) override;
    void EndFill() override;

    // An undo or redo just changed `spans` of `pixels`.
    void Changed(ReplayStepKind kind, const std::vector<std::pair<uint32_t, uint32_t>>& spans, std::span<const uint8_t> pixels);
    // The whole page of `pixelCount` pixels becomes `color`.
    void Cleared(uint32_t pixelCount, platform::Color32 color);

    ReplaySession& Session() { return session_; }

    // The runs of one colour each that `spans` of `pixels` hold now; for a solid fill of `color`,
    // one run a span, its pixels read only at the span's ends.
    static std::vector<PaintRun> SolidRuns(const std::vector<std::pair<uint32_t, uint32_t>>& spans,
                                           std::span<const uint8_t> pixels, platform::Color32 color);
    static std::vector<PaintRun> RunsOf(const std::vector<std::pair<uint32_t, uint32_t>>& spans, std::span<const uint8_t> pixels);

private:
    Tintwork::FillRecorder* next_;
    ReplaySession session_;
    std::vector<std::pair<uint32_t, uint32_t>> spans_;
    std::span<const uint8_t> layer_;
    platform::Color32 color_;
    std::function<std::pair<int, int>()> seed_;
    std::string style_;
    std::string params_;
    bool open_ = false;
};

// Tells the replay buttons where bucket pages keep their records (called by RegisterBucketComponents).
void RegisterBucketReplay();

}  // namespace huebloom
