// Text rasterised once into a texture of its own, for text drawn outside the UI toolkit (labels
// laid on a world-space mesh): the same fonts and rasteriser as Text, white with its alpha so that
// vertex or material colours tint it. Relies on Text's font lookup and ui/fontraster.h.
#pragma once

#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace platform {

// `text` in font `font` (as Text's font field) at `pixelSize` pixels; nothing, with an error
// logged, when the font is missing or the rasteriser fails.
std::shared_ptr<Texture2D> RasterizeText(const std::string& text, const std::string& font, int pixelSize);

}  // namespace platform
