// A replay as the frames of an animation: frame k is the page after its first k steps (frame 0 the
// starting page), at the size the exporter asks, rows from the top, with the page's outline laid
// over the colours where the mode has one, each shown as long as the replay shows a step. It owns
// its own player and a copy of the outline's texels, so the exporter's worker may render frames
// while the popup goes on playing. Relies on ReplayPlayer and media/animation.h.
#pragma once

#include <memory>
#include <vector>

#include "platform/media/animation.h"
#include "shell/ReplayPlayer.h"

namespace platform {
class Texture2D;
}

namespace huebloom {

class ReplayFrames : public platform::AnimationFrameSource {
public:
    // `outline` (may be null) is read here, on the main thread. A page of a few cells a side is
    // given at `scale` times its size, so that it is not shared as a postage stamp.
    ReplayFrames(ReplayRecord record, const platform::Texture2D* outline, int scale = 1);

    int FrameCount() const override { return static_cast<int>(player_.StepCount()) + 1; }
    int NativeWidth() const override { return player_.Width() * scale_; }
    int NativeHeight() const override { return player_.Height() * scale_; }
    int FrameDelayMs(int index) const override;
    platform::Outcome<> Frame(int index, int width, int height, platform::AnimationFrame& out) override;
    Threading FrameThreading() const override { return Threading::AnyThread; }

private:
    // Lays the outline (rows from the bottom) over `rgba` (rows from the top), each frame pixel
    // taking the outline texel under its centre.
    void LayOutline(std::vector<uint8_t>& rgba, int width, int height) const;

    ReplayPlayer player_;
    std::vector<uint8_t> outline_;
    int outlineWidth_ = 0;
    int outlineHeight_ = 0;
    int scale_ = 1;
};

}  // namespace huebloom
