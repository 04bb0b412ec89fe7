/*
 * Renders a replay as animation frames of the size asked for: the player gives the page after
 * `index` steps, scaled, and the outline is blended over it. The outline's texels are copied once
 * at construction, so a frame needs no texture. Frames asked for in rising order cost just the new
 * steps; an earlier one is built again from the starting picture.
 */
#include "shell/ReplayFrames.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"

namespace huebloom {

ReplayFrames::ReplayFrames(ReplayRecord record, const platform::Texture2D* outline, int scale)
    : player_(std::move(record)), scale_(std::max(scale, 1)) {
    if (!outline) return;
    const std::span<const uint8_t> texels = outline->GetRawTextureData();
    outline_.assign(texels.begin(), texels.end());
    outlineWidth_ = outline->width();
    outlineHeight_ = outline->height();
}

int ReplayFrames::FrameDelayMs(int) const {
    // With no steps the divisor is 1. A record of 100 steps lasts 20 s, so each frame gets 20000 /
    // 100 = 200 ms.
    const size_t steps = std::max<size_t>(player_.StepCount(), 1);
    return std::max(10, static_cast<int>(std::lround(player_.Duration() * 1000.0f / static_cast<float>(steps))));
}

platform::Outcome<> ReplayFrames::Frame(int index, int width, int height, platform::AnimationFrame& out) {
    if (index < 0 || index >= FrameCount() || width <= 0 || height <= 0)
        return platform::Outcome<>::Failure("the replay has no frame " + std::to_string(index) + " at that size");
    out.width = width;
    out.height = height;
    out.rgba = player_.FrameAfter(static_cast<size_t>(index), width, height);
    LayOutline(out.rgba, width, height);
    return platform::Outcome<>::Success();
}

void ReplayFrames::LayOutline(std::vector<uint8_t>& rgba, int width, int height) const {
    // Texels that are not width x height x 4 bytes would be read past their end, so such an
    // outline is left out.
    if (outline_.empty() || outline_.size() != static_cast<size_t>(outlineWidth_) * static_cast<size_t>(outlineHeight_) * 4)
        return;
    for (int y = 0; y < height; ++y) {
        // With 4 outline rows and 2 frame rows, y = 0 gives 1 * 4 / 4 = 1 from the top, which is
        // row 4 - 1 - 1 = 2 from the bottom.
        const int oy = outlineHeight_ - 1 - std::min(outlineHeight_ - 1, (2 * y + 1) * outlineHeight_ / (2 * height));
        const uint8_t* row = outline_.data() + static_cast<size_t>(oy) * static_cast<size_t>(outlineWidth_) * 4;
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t* o =
                row + static_cast<size_t>(std::min(outlineWidth_ - 1, (2 * x + 1) * outlineWidth_ / (2 * width))) * 4;
            const int a = o[3];
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = static_cast<uint8_t>((o[c] * a + out[x * 4 + c] * (255 - a) + 127) / 255);
        }
    }
}

}  // namespace huebloom
