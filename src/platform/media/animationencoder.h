// Streams frames into an animated picture file: animated WebP through libwebp's animation encoder,
// or GIF through giflib with a median-cut palette of its own for each frame, where only the
// rectangle that changed is stored and the pixels that did not change are left transparent (a
// page that fills in step by step then costs little more than its changes). Frames go in one at a
// time, so the caller never holds the whole sequence. It renders, times and writes nothing: the
// frames arrive sized and timed (animation.h plans them), and Finish() hands back the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/outcome.h"

namespace platform {

// One picture of an animation: RGBA, rows from the top (as the files store them), shown for delayMs.
struct AnimationFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    int delayMs = 0;
};

enum class AnimationFormat { WebP, Gif };

// How hard an encode tries. WebP: lossy quality 0..100 (a lossless encode needs no quality); GIF:
// the colours of each frame's palette (2..255; one index more is the transparent one).
struct AnimationQuality {
    int webpQuality = 80;
    int webpMethod = 1;  // libwebp's speed and size trade-off, 0 (fastest) to 6
    bool webpLossless = false;
    int gifColors = 255;
};

struct EncodedAnimation {
    std::vector<uint8_t> bytes;
};
using EncodedAnimationResult = Outcome<EncodedAnimation>;

class AnimationEncoder {
public:
    virtual ~AnimationEncoder() = default;
    // Every frame must have the size the encoder was made for; a frame of another size or a failing
    // library call gives a failure, after which the encoder takes nothing more.
    virtual Outcome<> Add(const AnimationFrame& frame) = 0;
    // The file, once the last frame is in; a second call, or one before any frame, fails.
    virtual EncodedAnimationResult Finish() = 0;
    // What the file holds so far, for stopping an encode that has already passed its cap; an
    // encoder that keeps everything until the end says 0.
    virtual size_t BytesSoFar() const = 0;

    // Nothing, with an error logged, for a size outside 1..16383 or a library that refuses to start.
    static std::unique_ptr<AnimationEncoder> Create(AnimationFormat format, int width, int height,
                                                    const AnimationQuality& quality);
};

std::unique_ptr<AnimationEncoder> CreateWebPAnimationEncoder(int width, int height, const AnimationQuality& quality);
std::unique_ptr<AnimationEncoder> CreateGifAnimationEncoder(int width, int height, const AnimationQuality& quality);

}  // namespace platform
