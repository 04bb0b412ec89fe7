/*
 * Gives the colour picker the brush's colour to read and write, and turns a screen point into a
 * colour of the composed page. The references are looked up on each call, so an empty one gives
 * white, no change or no colour instead of a null access.
 */
#include "brush/BrushColorTarget.h"

#include <cmath>

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/layout.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"

namespace huebloom {

void BrushColorTarget::Describe(platform::Fields& f) {
    f.Field("drawingTool", &BrushColorTarget::drawingTool)
        .Field("canvas", &BrushColorTarget::canvas)
        .Field("camera", &BrushColorTarget::camera);
}

platform::Color BrushColorTarget::CurrentColor() const {
    const platform::BrushConfiguration* tool = drawingTool.Get();
    return tool ? tool->color : platform::Color::White();
}

void BrushColorTarget::SetCurrentColor(const platform::Color& color) {
    if (platform::BrushConfiguration* tool = drawingTool.Get()) tool->color = color;
}

std::optional<platform::Color> BrushColorTarget::PickAt(platform::Vector2 screen) const {
    platform::BrushPageCanvas* page = canvas.Get();
    const platform::Camera* cam = camera.Get();
    if (!page || !cam || !cam->SeesScreenPoint(screen)) return std::nullopt;
    // Brought up to date first: a line finished this frame is not composed until the late update.
    page->Present();
    const platform::Texture2D* composed = page->Composed();
    if (!composed) return std::nullopt;
    const float depth = page->Owner()->transform.Position().z;
    const platform::Vector2 at = page->WorldToCanvas(cam->ScreenToWorldPoint({screen.x, screen.y, depth}));
    // Floor, not a plain cast: -0.3 would truncate to 0 and read the edge pixel, while floor gives
    // -1, which the range check refuses.
    const int x = static_cast<int>(std::floor(at.x));
    const int y = static_cast<int>(std::floor(at.y));
    if (x < 0 || y < 0 || x >= composed->width() || y >= composed->height()) return std::nullopt;
    platform::Color c = composed->GetPixel(x, y);
    // The picked colour is opaque whatever alpha the composed pixel holds.
    c.a = 1;
    return c;
}

}  // namespace huebloom
