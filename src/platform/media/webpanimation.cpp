// Animated WebP through libwebp's animation encoder, which finds each frame's changed rectangle
// and chooses blending and disposal itself.
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "platform/core/log.h"
#include "platform/media/animationencoder.h"

namespace platform {

namespace {

class WebPAnimationEncoder final : public AnimationEncoder {
public:
    WebPAnimationEncoder(WebPAnimEncoder* encoder, int width, int height, const WebPConfig& config)
        : encoder_(encoder), width_(width), height_(height), config_(config) {}
    ~WebPAnimationEncoder() override { WebPAnimEncoderDelete(encoder_); }

    Outcome<> Add(const AnimationFrame& frame) override {
        if (broken_) return Outcome<>::Failure("the WebP encoder stopped after an earlier failure");
        if (frame.width != width_ || frame.height != height_ ||
            frame.rgba.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4)
            return Fail("a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                        " does not fit the animation's " + std::to_string(width_) + " x " + std::to_string(height_));
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return Fail("libwebp's picture could not be set up");
        picture.width = width_;
        picture.height = height_;
        picture.use_argb = 1;
        if (!WebPPictureImportRGBA(&picture, frame.rgba.data(), width_ * 4)) {
            WebPPictureFree(&picture);
            return Fail("libwebp could not take a frame (out of memory)");
        }
        const bool added = WebPAnimEncoderAdd(encoder_, &picture, timestampMs_, &config_) != 0;
        WebPPictureFree(&picture);
        if (!added) return Fail(std::string("libwebp refused a frame: ") + WebPAnimEncoderGetError(encoder_));
        timestampMs_ += frame.delayMs;
        ++frames_;
        return Outcome<>::Success();
    }

    EncodedAnimationResult Finish() override {
        if (broken_ || finished_ || frames_ == 0)
            return EncodedAnimationResult::Failure("the WebP animation has no frames or was already finished");
        finished_ = true;
        // The end time gives the last frame its duration.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestampMs_, nullptr))
            return EncodedAnimationResult::Failure(std::string("libwebp could not end the animation: ") +
                                                   WebPAnimEncoderGetError(encoder_));
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAssemble(encoder_, &data))
            return EncodedAnimationResult::Failure(std::string("libwebp could not assemble the animation: ") +
                                                   WebPAnimEncoderGetError(encoder_));
        EncodedAnimationResult out = EncodedAnimationResult::Success();
        out.bytes.assign(data.bytes, data.bytes + data.size);
        WebPDataClear(&data);
        return out;
    }

    size_t BytesSoFar() const override { return 0; }

private:
    Outcome<> Fail(std::string message) {
        broken_ = true;
        return Outcome<>::Failure(std::move(message));
    }

    WebPAnimEncoder* encoder_;
    const int width_;
    const int height_;
    WebPConfig config_;
    int timestampMs_ = 0;
    int frames_ = 0;
    bool broken_ = false;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<AnimationEncoder> CreateWebPAnimationEncoder(int width, int height, const AnimationQuality& quality) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        LogError("libwebp's settings could not be set up (a library of another version?)");
        return nullptr;
    }
    config.lossless = quality.webpLossless ? 1 : 0;
    config.quality = static_cast<float>(quality.webpQuality);
    config.method = quality.webpMethod;
    // Pages are flat colours with sharp outlines: the filter that smooths photos only blurs them.
    config.filter_strength = 0;
    config.thread_level = 0;  // one core: the job's thread is the only one it takes
    if (!WebPValidateConfig(&config)) {
        LogError("libwebp refused the animation's settings");
        return nullptr;
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        LogError("libwebp's animation settings could not be set up");
        return nullptr;
    }
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xffffffff;
    options.minimize_size = 0;
    options.allow_mixed = 0;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    if (!encoder) {
        LogError("libwebp could not start an animation of " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    return std::make_unique<WebPAnimationEncoder>(encoder, width, height, config);
}

}  // namespace platform
