// Plays a record back: the page after any number of its steps, and the pace that fits the whole
// record into 10 to 20 seconds whatever its length. Going forward applies only the new steps; going
// back starts again from the record's starting picture. It draws nothing on screen: the replay popup
// uploads what it gives, and an exporter asks it for frames at its own size. Relies on ReplayRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shell/ReplayRecord.h"

namespace huebloom {

// The rows a move changed, inclusive, from the bottom.
struct ReplayRows {
    int minRow = 0;
    int maxRow = -1;
    bool Empty() const { return maxRow < minRow; }
};

class ReplayPlayer {
public:
    static constexpr float kMinSeconds = 10;
    static constexpr float kMaxSeconds = 20;
    static constexpr float kSecondsPerStep = 0.25f;

    explicit ReplayPlayer(ReplayRecord record);

    int Width() const { return record_.width; }
    int Height() const { return record_.height; }
    size_t StepCount() const { return record_.steps.size(); }
    // How long the whole replay takes at speed 1.
    float Duration() const;
    // How many steps are shown `seconds` into the replay at speed 1.
    size_t StepsAt(float seconds) const;

    // Moves to the page after the first `steps` steps (clamped) and says which rows changed.
    ReplayRows ShowSteps(size_t steps);
    size_t ShownSteps() const { return shown_; }
    // RGBA rows from the bottom, Width() x Height().
    std::span<const uint8_t> Pixels() const { return pixels_; }

    // The page after `steps` steps scaled to `width` x `height` (nearest texel), RGBA rows from the
    // top: a frame for an animation.
    std::vector<uint8_t> FrameAfter(size_t steps, int width, int height);

private:
    ReplayRecord record_;
    std::vector<uint8_t> pixels_;
    size_t shown_ = 0;
};

}  // namespace huebloom
