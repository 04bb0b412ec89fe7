/*
 * Each call finds the PixelPaint afresh through Paint(), so no colour is held here and a change
 * made elsewhere shows at the next read. With no PixelPaint found, reading gives white, setting
 * does nothing and picking returns no colour.
 */
#include "pixel/PixelColorTarget.h"

#include "pixel/PixelPaint.h"
#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/render/physics.h"

namespace huebloom {

void PixelColorTarget::Describe(platform::Fields& f) { f.Field("paint", &PixelColorTarget::paint); }

PixelPaint* PixelColorTarget::Paint() const {
    if (PixelPaint* p = paint.Get()) return p;
    return GetComponent<PixelPaint>();
}

platform::Color PixelColorTarget::CurrentColor() const {
    const PixelPaint* p = Paint();
    return p ? p->paintColor : platform::Color::White();
}

void PixelColorTarget::SetCurrentColor(const platform::Color& color) {
    if (PixelPaint* p = Paint()) p->paintColor = color;
}

std::optional<platform::Color> PixelColorTarget::PickAt(platform::Vector2 screen) const {
    PixelPaint* p = Paint();
    if (!p || !p->texture) return std::nullopt;
    const platform::Camera* camera = p->pixelCamera ? p->pixelCamera.Get() : platform::Camera::Main();
    if (!camera || !camera->SeesScreenPoint(screen)) return std::nullopt;
    // The ray meets the painting layer alone, so something on another layer in front of the
    // picture does not stop the pick.
    const auto hit = platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), PixelPaint::kRayLength,
                                                PixelPaint::kPaintLayerMask);
    if (!hit) return std::nullopt;
    const platform::Vector2Int cell = p->uv2PixelCoords(hit->textureCoord.x, hit->textureCoord.y);
    // Keeps GetPixel inside the grid: with a width of 11, x may be 0 to 10, and a hit that maps to
    // 11 gives no colour.
    if (cell.x < 0 || cell.y < 0 || cell.x >= p->width || cell.y >= p->height) return std::nullopt;
    return p->texture->GetPixel(cell.x, cell.y);
}

}  // namespace huebloom
