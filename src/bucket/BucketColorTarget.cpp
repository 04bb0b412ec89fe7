/*
 * Reads and sets the fill colour through whichever PaintSetUp SetUp() resolves, and samples the
 * canvas' pixel buffer for the eyedropper. PickAt goes from screen point to ray hit to texture
 * coordinate to byte index, and gives nullopt as soon as one of these stages fails. No colour is
 * cached here, so a call sees the current one.
 */
#include "bucket/BucketColorTarget.h"

#include <cmath>

#include "bucket/PaintSetUp.h"
#include "bucket/Tintwork.h"
#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/render/meshcollider.h"
#include "platform/render/physics.h"

namespace huebloom {

void BucketColorTarget::Describe(platform::Fields& f) { f.Field("paintSetUp", &BucketColorTarget::paintSetUp); }

PaintSetUp* BucketColorTarget::SetUp() const {
    if (PaintSetUp* s = paintSetUp.Get()) return s;
    return GetComponent<PaintSetUp>();
}

platform::Color BucketColorTarget::CurrentColor() const {
    const PaintSetUp* s = SetUp();
    return s ? s->currentColor : platform::Color::White();
}

void BucketColorTarget::SetCurrentColor(const platform::Color& color) {
    if (PaintSetUp* s = SetUp()) {
        s->currentColor = color;
        // CurrentColor reads the field back, while this call hands the colour to the brush that
        // fills; setting one alone would let them disagree.
        s->SetUpFloodFillBrush(color);
    }
}

std::optional<platform::Color> BucketColorTarget::PickAt(platform::Vector2 screen) const {
    PaintSetUp* setUp = SetUp();
    Tintwork::Tintwork* canvas = setUp ? setUp->paintEngine.Get() : nullptr;
    platform::Camera* camera = platform::Camera::Main();
    // A canvas implies a set-up, so testing !canvas first is what allows the setUp dereference
    // later in this condition.
    if (!canvas || !camera || !setUp->PageReady() || !camera->SeesScreenPoint(screen)) return std::nullopt;
    const auto hit = platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), platform::Physics::kInfinity,
                                                canvas->paintLayerMask);
    if (!hit || !hit->collider || hit->collider->Owner() != canvas->Owner()) return std::nullopt;
    // The texel the fill would start from, by the fill's own rounding.
    const int x = static_cast<int>(std::trunc(hit->textureCoord.x * static_cast<float>(canvas->texWidth)));
    const int y = static_cast<int>(std::trunc(hit->textureCoord.y * static_cast<float>(canvas->texHeight)));
    if (x < 0 || y < 0 || x >= canvas->texWidth || y >= canvas->texHeight) return std::nullopt;
    // Four bytes a pixel, row after row: with texWidth 1024, x 3 and y 2 give (3 + 2048) * 4 =
    // 8204.
    const size_t i = (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(canvas->texWidth)) * 4;
    if (i + 3 >= canvas->pixels.size()) return std::nullopt;
    return platform::Color32{canvas->pixels[i], canvas->pixels[i + 1], canvas->pixels[i + 2], 255}.ToColor();
}

}  // namespace huebloom
