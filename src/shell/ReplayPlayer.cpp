/*
 * Turns a time into a number of steps, and a number of steps into pixels. `pixels_` and `shown_`
 * together stand for the page as it is now, and ShowSteps moves both. FrameAfter goes through
 * ShowSteps too, so asking for a frame also moves the position that Pixels and ShownSteps report.
 */
#include "shell/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace huebloom {

ReplayPlayer::ReplayPlayer(ReplayRecord record) : record_(std::move(record)), pixels_(record_.StartPixels()) {}

// 60 steps take 60 * 0.25 = 15 s; 8 steps would take 2 s and are stretched to 10, 400 would take
// 100 s and are squeezed into 20.
float ReplayPlayer::Duration() const {
    return std::clamp(static_cast<float>(StepCount()) * kSecondsPerStep, kMinSeconds, kMaxSeconds);
}

size_t ReplayPlayer::StepsAt(float seconds) const {
    if (seconds <= 0) return 0;
    // The end is answered without the division, so rounding cannot hold back the last step.
    if (seconds >= Duration()) return StepCount();
    return std::min(StepCount(), static_cast<size_t>(std::floor(seconds / Duration() * static_cast<float>(StepCount()))));
}

ReplayRows ReplayPlayer::ShowSteps(size_t steps) {
    steps = std::min(steps, StepCount());
    ReplayRows rows;
    if (steps == shown_) return rows;
    const auto width = static_cast<uint32_t>(std::max(record_.width, 1));
    size_t from = shown_;
    // A run overwrites the colours under it, so a step cannot be undone: the page is rebuilt from
    // the start, and all its rows count as changed.
    if (steps < shown_) {
        pixels_ = record_.StartPixels();
        from = 0;
        rows = {0, record_.height - 1};
    }
    for (size_t i = from; i < steps; ++i) {
        const ReplayStep& step = record_.steps[i];
        ReplayRecord::Apply(step, pixels_);
        for (const PaintRun& run : step.runs) {
            if (run.length == 0) continue;
            const int lo = static_cast<int>(run.firstPixel / width);
            // The last pixel is inclusive: on a page 10 wide, a run of 5 from pixel 8 ends at
            // pixel 12 and touches rows 0 and 1.
            const int hi = static_cast<int>((run.firstPixel + run.length - 1) / width);
            rows = rows.Empty() ? ReplayRows{lo, hi} : ReplayRows{std::min(rows.minRow, lo), std::max(rows.maxRow, hi)};
        }
    }
    shown_ = steps;
    rows.minRow = std::max(rows.minRow, 0);
    rows.maxRow = std::min(rows.maxRow, record_.height - 1);
    return rows;
}

std::vector<uint8_t> ReplayPlayer::FrameAfter(size_t steps, int width, int height) {
    ShowSteps(steps);
    std::vector<uint8_t> frame(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
    if (record_.width <= 0 || record_.height <= 0) return frame;
    for (int y = 0; y < height; ++y) {
        // Rows of the frame run from the top, the page's from the bottom.
        const int sy = record_.height - 1 - std::min(record_.height - 1, y * record_.height / height);
        const uint8_t* src = pixels_.data() + static_cast<size_t>(sy) * static_cast<size_t>(record_.width) * 4;
        uint8_t* dst = frame.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) std::memcpy(dst + x * 4, src + static_cast<size_t>(x * record_.width / width) * 4, 4);
    }
    return frame;
}

}  // namespace huebloom
