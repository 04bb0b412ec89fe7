#include "pixel/PixelColorTarget.h"

#include "pixel/PixelPaint.h"
#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/render/physics.h"
#include "shell/ColorTarget.h"

namespace huebloom {

void PixelColorTarget::Describe(platform::Fields& f) { f.Field("paint", &PixelColorTarget::paint); }

PixelPaint* PixelColorTarget::Paint() const {
    if (PixelPaint* p = paint.Get()) return p;
    return GetComponent<PixelPaint>();
}

void PixelColorTarget::OnEnable() {
    platform::Ref<PixelColorTarget> self(this);
    installed_ = ColorTarget::Install({
        .current =
            [self] {
                PixelPaint* p = self ? self->Paint() : nullptr;
                return p ? p->paintColor : platform::Color::White();
            },
        .set =
            [self](const platform::Color& color) {
                if (PixelPaint* p = self ? self->Paint() : nullptr) p->paintColor = color;
            },
        .pickAt = [self](platform::Vector2 screen) { return self ? self->PickAt(screen) : std::nullopt; },
    });
}

void PixelColorTarget::OnDisable() {
    ColorTarget::Remove(installed_);
    installed_ = 0;
}

std::optional<platform::Color> PixelColorTarget::PickAt(platform::Vector2 screen) const {
    PixelPaint* p = Paint();
    if (!p || !p->texture) return std::nullopt;
    const platform::Camera* camera = p->pixelCamera ? p->pixelCamera.Get() : platform::Camera::Main();
    if (!camera || !camera->SeesScreenPoint(screen)) return std::nullopt;
    const auto hit = platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), PixelPaint::kRayLength,
                                                PixelPaint::kPaintLayerMask);
    if (!hit) return std::nullopt;
    const platform::Vector2Int cell = p->uv2PixelCoords(hit->textureCoord.x, hit->textureCoord.y);
    if (cell.x < 0 || cell.y < 0 || cell.x >= p->width || cell.y >= p->height) return std::nullopt;
    return p->texture->GetPixel(cell.x, cell.y);
}

}  // namespace huebloom
