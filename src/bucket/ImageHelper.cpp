#include "bucket/ImageHelper.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace huebloom {

using platform::RenderTarget;
using platform::Texture2D;

namespace {

std::shared_ptr<Texture2D> CopyOf(const Texture2D& texture) {
    auto copy = std::make_shared<Texture2D>(texture.width(), texture.height(), platform::MipChain::Requested);
    copy->filterMode = texture.filterMode;
    copy->LoadRawTextureData(texture.GetRawTextureData());
    copy->Apply();
    return copy;
}

// One channel of the "over" operator, in bytes: (top * ta + bottom * ba * (1 - ta)) / outAlpha.
uint8_t Over(uint8_t top, uint8_t bottom, float ta, float bWeight, float inverseOut) {
    const float v = (static_cast<float>(top) * ta + static_cast<float>(bottom) * bWeight) * inverseOut;
    return static_cast<uint8_t>(std::min(255.0f, v + 0.5f));
}

}  // namespace

std::shared_ptr<Texture2D> ImageHelper::Resize(const Texture2D& texture, int width, int height) {
    if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        platform::LogError("ImageHelper::Resize: " + std::to_string(width) + " x " + std::to_string(height) +
                           " is not a picture size");
        return nullptr;
    }
    // Drawing a picture into a target of its own size gives back its texels; skip the round trip.
    if (texture.width() == width && texture.height() == height) return CopyOf(texture);

    RenderTarget* previous = RenderTarget::Active();
    std::shared_ptr<Texture2D> result;
    {
        RenderTarget target(width, height);
        target.MakeActive();
        auto resized = std::make_shared<Texture2D>(width, height, platform::MipChain::Requested);
        if (target.DrawTexture(texture) && target.ReadPixels(*resized)) {
            resized->Apply();
            result = std::move(resized);
        }
    }
    // The temporary target is destroyed with this scope; leaving it "active" would leave a dangling
    // target behind, so the caller's one comes back.
    if (previous) previous->MakeActive();
    else RenderTarget::ActivateScreen();
    return result;
}

std::shared_ptr<Texture2D> ImageHelper::AlphaBlend(const Texture2D& bottom, const Texture2D& top) {
    std::shared_ptr<Texture2D> b = Resize(bottom, kComposeWidth, kComposeHeight);
    std::shared_ptr<Texture2D> t = Resize(top, kComposeWidth, kComposeHeight);
    if (!b || !t) return nullptr;
    if (b->width() != t->width() || b->height() != t->height()) {
        platform::LogError(kSizeMismatchError);
        return nullptr;
    }

    auto out = std::make_shared<Texture2D>(b->width(), b->height());
    const std::span<const uint8_t> bp = b->GetRawTextureData();
    const std::span<const uint8_t> tp = t->GetRawTextureData();
    std::span<uint8_t> op = out->EditRawTextureData();
    for (size_t i = 0; i < op.size(); i += 4) {
        const uint8_t tA = tp[i + 3];
        const uint8_t bA = bp[i + 3];
        if (tA == 255 || (tA > 0 && bA == 0)) {
            // An opaque top, or a top over nothing: the top's colour with its own alpha.
            std::memcpy(&op[i], &tp[i], 4);
            continue;
        }
        if (tA == 0) {
            // Nothing on top: the bottom as it is (transparent black when it is empty too).
            if (bA == 0) std::memset(&op[i], 0, 4);
            else std::memcpy(&op[i], &bp[i], 4);
            continue;
        }
        const float ta = static_cast<float>(tA) / 255.0f;
        const float ba = static_cast<float>(bA) / 255.0f;
        const float bWeight = ba * (1.0f - ta);
        const float outAlpha = ta + bWeight;
        const float inverseOut = 1.0f / outAlpha;
        op[i + 0] = Over(tp[i + 0], bp[i + 0], ta, bWeight, inverseOut);
        op[i + 1] = Over(tp[i + 1], bp[i + 1], ta, bWeight, inverseOut);
        op[i + 2] = Over(tp[i + 2], bp[i + 2], ta, bWeight, inverseOut);
        op[i + 3] = static_cast<uint8_t>(std::min(255.0f, outAlpha * 255.0f + 0.5f));
    }
    out->Apply();
    return out;
}

std::shared_ptr<Texture2D> ImageHelper::ToTexture2D(RenderTarget& target) {
    target.MakeActive();
    auto texture = std::make_shared<Texture2D>(target.width(), target.height(), platform::MipChain::None);
    if (!target.ReadPixels(*texture)) return nullptr;
    std::span<uint8_t> raw = texture->EditRawTextureData();
    for (size_t i = 3; i < raw.size(); i += 4) raw[i] = 255;
    texture->Apply();
    return texture;
}

}  // namespace huebloom
